// Input in the window as the program reads it: the character and PC scan
// code each SDL key event becomes, on a US and on a French keyboard; the
// keys the window keeps for itself; and mouse buttons pressed and released
// within one batch of window events, taken by the window thread and read
// by the program's.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ostream>

#include "DOS/dos.h"
#include "DOS/keys.h"
#include "DOS/machine.h"
#include "DOS/sdl.h"
#include "DOS/sdl/exchange.h"
#include "DOS/sdl/input.h"

namespace {

using dos::sdl::input::translateKey;

struct KeyCase {
    const char* name;
    SDL_Scancode key;
    uint16_t mod;
    bool delivered;
    uint8_t character;
    uint8_t scan;
};

constexpr KeyCase KEY_CASES[] = {
    {"a", SDL_SCANCODE_A, KMOD_NONE, true, 'a', 30},
    {"ShiftA", SDL_SCANCODE_A, KMOD_LSHIFT, true, 'A', 30},
    {"RightShiftZ", SDL_SCANCODE_Z, KMOD_RSHIFT, true, 'Z', 44},
    {"CapsLockQ", SDL_SCANCODE_Q, KMOD_CAPS, true, 'Q', 16},
    {"CapsLockShiftQ", SDL_SCANCODE_Q, KMOD_CAPS | KMOD_LSHIFT, true, 'q', 16},
    {"CtrlC", SDL_SCANCODE_C, KMOD_LCTRL, true, 3, 46},
    {"AltX", SDL_SCANCODE_X, KMOD_LALT, true, 0, 45},
    {"Digit1", SDL_SCANCODE_1, KMOD_NONE, true, '1', 2},
    {"Digit0", SDL_SCANCODE_0, KMOD_NONE, true, '0', 11},
    {"ShiftDigit1", SDL_SCANCODE_1, KMOD_LSHIFT, true, '!', 2},
    {"ShiftDigit5", SDL_SCANCODE_5, KMOD_RSHIFT, true, '%', 6},
    {"ShiftSemicolon", SDL_SCANCODE_SEMICOLON, KMOD_LSHIFT, true, ':', 39},
    {"ShiftSlash", SDL_SCANCODE_SLASH, KMOD_LSHIFT, true, '?', 53},
    {"ShiftApostrophe", SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, true, '"', 40},
    {"CapsLockLeavesDigits", SDL_SCANCODE_2, KMOD_CAPS, true, '2', 3},
    {"Escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, true, dos::KEY_ESC, dos::SCAN_ESC},
    {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, true, dos::KEY_ENTER, dos::SCAN_ENTER},
    {"KeypadEnter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, true, dos::KEY_ENTER, dos::SCAN_ENTER},
    {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, true, dos::KEY_BACKSPACE, dos::SCAN_BACKSPACE},
    {"Space", SDL_SCANCODE_SPACE, KMOD_NONE, true, ' ', dos::SCAN_SPACE},
    {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, true, dos::KEY_TAB, dos::SCAN_TAB},
    {"ShiftTab", SDL_SCANCODE_TAB, KMOD_LSHIFT, true, dos::KEY_EXTENDED, dos::SCAN_TAB},
    {"Up", SDL_SCANCODE_UP, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_UP},
    {"Down", SDL_SCANCODE_DOWN, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_DOWN},
    {"Left", SDL_SCANCODE_LEFT, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_LEFT},
    {"Right", SDL_SCANCODE_RIGHT, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_RIGHT},
    {"ShiftRight", SDL_SCANCODE_RIGHT, KMOD_LSHIFT, true, dos::KEY_EXTENDED, dos::SCAN_RIGHT},
    {"F1", SDL_SCANCODE_F1, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_F1},
    {"F10", SDL_SCANCODE_F10, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_F10},
    {"Delete", SDL_SCANCODE_DELETE, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_DELETE},
    {"KeypadDigitWithNumLock", SDL_SCANCODE_KP_8, KMOD_NUM, true, '8', dos::SCAN_UP},
    {"KeypadUpWithoutNumLock", SDL_SCANCODE_KP_8, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_UP},
    {"KeypadMiddleWithoutNumLock", SDL_SCANCODE_KP_5, KMOD_NONE, false, 0, 0},
    {"LoneShift", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, 0, 0},
    {"LoneCtrl", SDL_SCANCODE_LCTRL, KMOD_LCTRL, false, 0, 0},
    {"UnmappedKey", SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, false, 0, 0},
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, GivesThePcCharacterAndScanCode) {
    const KeyCase& c = GetParam();
    SDL_Keysym key{};
    key.scancode = c.key;
    key.mod = c.mod;
    uint8_t character = 0xEE, scan = 0xEE;
    ASSERT_EQ(translateKey(key, &character, &scan), c.delivered);
    if (!c.delivered) return;
    EXPECT_EQ(character, c.character);
    EXPECT_EQ(scan, c.scan);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, ::testing::ValuesIn(KEY_CASES),
                         ::testing::PrintToStringParamName());

// A French (AZERTY) keyboard as SDL reports it: each key's place (scancode,
// named after the US key there) with the character the layout puts on it
// (keycode). The character follows the layout, the scan code the place.
struct LayoutCase {
    const char* name;
    SDL_Scancode place;
    SDL_Keycode sym;
    uint16_t mod;
    uint8_t character;
    uint8_t scan;
};

constexpr LayoutCase FRENCH_CASES[] = {
    {"LabelledQ", SDL_SCANCODE_A, SDLK_q, KMOD_NONE, 'q', 30},
    {"ShiftLabelledQ", SDL_SCANCODE_A, SDLK_q, KMOD_LSHIFT, 'Q', 30},
    {"CapsLockLabelledQ", SDL_SCANCODE_A, SDLK_q, KMOD_CAPS, 'Q', 30},
    {"CtrlLabelledQ", SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL, 17, 30},
    {"AltLabelledQ", SDL_SCANCODE_A, SDLK_q, KMOD_LALT, 0, 30},
    {"LabelledA", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, 'a', 16},
    {"LabelledZ", SDL_SCANCODE_W, SDLK_z, KMOD_NONE, 'z', 17},
    {"LabelledW", SDL_SCANCODE_Z, SDLK_w, KMOD_RSHIFT, 'W', 44},
    {"LabelledM", SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_NONE, 'm', 39},
    {"ShiftLabelledM", SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_LSHIFT, 'M', 39},
    {"LabelledComma", SDL_SCANCODE_M, SDLK_COMMA, KMOD_NONE, ',', 50},
    {"Ampersand", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, '&', 2},
    {"RightParenthesis", SDL_SCANCODE_MINUS, SDLK_RIGHTPAREN, KMOD_NONE, ')', 12},
    {"Asterisk", SDL_SCANCODE_BACKSLASH, SDLK_ASTERISK, KMOD_NONE, '*', 43},
    {"ShiftEqualsAsOnUsKeys", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT, '+', 13},
    // Accented letters at their place in the PC's character set.
    {"EAcute", SDL_SCANCODE_2, 0xE9, KMOD_NONE, 0x82, 3},
    {"EGrave", SDL_SCANCODE_7, 0xE8, KMOD_NONE, 0x8A, 8},
    {"CCedilla", SDL_SCANCODE_9, 0xE7, KMOD_NONE, 0x87, 10},
    {"AGrave", SDL_SCANCODE_0, 0xE0, KMOD_NONE, 0x85, 11},
    {"UGrave", SDL_SCANCODE_APOSTROPHE, 0xF9, KMOD_NONE, 0x97, 40},
    {"SuperscriptTwo", SDL_SCANCODE_GRAVE, 0xB2, KMOD_NONE, 0xFD, 41},
    // A character the PC's set lacks: the key still gives its scan code.
    {"SectionSignHasNoPcCharacter", SDL_SCANCODE_SLASH, 0xA7, KMOD_NONE, 0, 53},
    // Keys the same on every layout.
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, dos::KEY_ESC, dos::SCAN_ESC},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, ' ', dos::SCAN_SPACE},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, dos::KEY_EXTENDED, dos::SCAN_UP},
    {"KeypadDigit", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, '1', dos::SCAN_END},
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class FrenchLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FrenchLayout, CharacterFromTheLayoutScanCodeFromThePlace) {
    const LayoutCase& c = GetParam();
    SDL_Keysym key{};
    key.scancode = c.place;
    key.sym = c.sym;
    key.mod = c.mod;
    uint8_t character = 0xEE, scan = 0xEE;
    ASSERT_TRUE(translateKey(key, &character, &scan));
    EXPECT_EQ(character, c.character);
    EXPECT_EQ(scan, c.scan);
}

INSTANTIATE_TEST_SUITE_P(Keys, FrenchLayout, ::testing::ValuesIn(FRENCH_CASES), ::testing::PrintToStringParamName());

// Whole key events, handed over as the window thread hands them, into a
// machine whose polls take them: what getch reads.
class KeyEvents : public ::testing::Test {
protected:
    void SetUp() override {
        dos::sdl::exchange::input.reset(dos::machine::nowNanos());
        dos::machine::powerOn(&takingInput);
    }

    static void press(SDL_Scancode key, uint16_t mod, bool repeat = false, SDL_Keycode sym = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = key;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        dos::sdl::input::handleEvent(event);
    }

    static void release(SDL_Scancode key) {
        SDL_Event event{};
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        event.key.keysym.scancode = key;
        dos::sdl::input::handleEvent(event);
    }

    dos::machine::FrontEnd takingInput{.pump = [] { dos::sdl::exchange::input.deliver(); },
                                       .present = nullptr,
                                       .waitForKey = nullptr,
                                       .speakerChanged = nullptr,
                                       .mouseCursorChanged = nullptr,
                                       .sleepUntil = nullptr};
};

TEST_F(KeyEvents, AltEnterSwitchesTheWindowAndReachesNoProgram) {
    press(SDL_SCANCODE_RETURN, KMOD_LALT);
    press(SDL_SCANCODE_RETURN, KMOD_RALT, true);
    press(SDL_SCANCODE_KP_ENTER, KMOD_LALT);
    EXPECT_EQ(dos::kbhit(), 0);
    press(SDL_SCANCODE_RETURN, KMOD_NONE);
    ASSERT_NE(dos::kbhit(), 0);
    EXPECT_EQ(dos::getch(), dos::KEY_ENTER);
    EXPECT_EQ(dos::kbhit(), 0);
}

TEST_F(KeyEvents, F11SwitchesTheWindowAndReachesNoProgram) {
    press(SDL_SCANCODE_F11, KMOD_NONE, false, SDLK_F11);
    press(SDL_SCANCODE_F11, KMOD_LSHIFT, true, SDLK_F11);
    EXPECT_EQ(dos::kbhit(), 0);
    press(SDL_SCANCODE_F12, KMOD_NONE, false, SDLK_F12);
    ASSERT_NE(dos::kbhit(), 0);
    EXPECT_EQ(dos::getch(), dos::KEY_EXTENDED);
    EXPECT_EQ(dos::getch(), dos::SCAN_F12);
}

TEST_F(KeyEvents, TheKeyLabelledQOnAFrenchKeyboardGivesQ) {
    press(SDL_SCANCODE_A, KMOD_NONE, false, SDLK_q);
    press(SDL_SCANCODE_Q, KMOD_NONE, false, SDLK_a);
    EXPECT_EQ(dos::getch(), 'q');
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(dos::kbhit(), 0);
}

TEST_F(KeyEvents, PressesAreReadInOrderAndReleasesAreNot) {
    press(SDL_SCANCODE_H, KMOD_LSHIFT);
    release(SDL_SCANCODE_H);
    press(SDL_SCANCODE_I, KMOD_NONE);
    press(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);  // no key of its own
    press(SDL_SCANCODE_F1, KMOD_NONE);
    release(SDL_SCANCODE_F1);
    EXPECT_EQ(dos::getch(), 'H');
    EXPECT_EQ(dos::getch(), 'i');
    EXPECT_EQ(dos::getch(), dos::KEY_EXTENDED);
    EXPECT_EQ(dos::getch(), dos::SCAN_F1);
    EXPECT_EQ(dos::kbhit(), 0);
}

// The window opens, then the machine powers on: input the window thread
// took in between (the pointer's place when the window opens under it, a
// key pressed at once) reaches the program, in the order of the front
// end's own power-on.
TEST(PowerOnOrder, InputTakenBeforeThePowerOnReachesTheProgram) {
    using namespace dos::sdl;
    exchange::input.reset(dos::machine::nowNanos());  // before the window opens
    exchange::Input pointer{};  // as the window thread maps a point of the window
    pointer.kind = exchange::Input::Kind::pointer;
    pointer.x = 320;
    pointer.y = 100;
    exchange::input.send(pointer);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    input::handleEvent(key);

    static dos::machine::FrontEnd takingInput{.pump = [] { exchange::input.deliver(); },
                                              .present = nullptr,
                                              .waitForKey = nullptr,
                                              .speakerChanged = nullptr,
                                              .mouseCursorChanged = nullptr,
                                              .sleepUntil = nullptr};
    dos::machine::powerOn(&takingInput);
    exchange::input.startRefreshes(dos::machine::nowNanos());

    dos::REGS in{}, out{};
    in.x.ax = 3;
    dos::int86(0x33, &in, &out);
    EXPECT_EQ(out.x.cx, 320) << "the pointer's place, in half pixels";
    EXPECT_EQ(out.x.dx, 100);
    ASSERT_EQ(dos::kbhit(), 1);
    EXPECT_EQ(dos::getch(), 'a');
    dos::machine::powerOff();
}

// Mouse buttons through a real window of SDL's dummy video driver, 960 x 720,
// so that window points map to the driver's units: (480, 360) is x 320 in
// half pixels, y 100. The events go into SDL's queue, where the window
// thread takes them as it takes the window's own.
class MouseEvents : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        dos::sdl::powerOn("mouse test");
    }
    void TearDown() override { dos::sdl::powerOff(); }

    // Polls the driver as a program's loop does, until the window thread
    // has handed over every event pushed so far (it takes them in order, so
    // once a key pushed after them is in the keyboard buffer, they have
    // reached the machine): the buttons any of those looks reported, and
    // the place the last one did. Looking all along keeps a press that came
    // and went between two looks remembered however slow the machine is.
    static std::array<uint16_t, 3> pollUntilTaken() {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = SDL_SCANCODE_M;
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        std::array<uint16_t, 3> seen{};
        for (;;) {
            const std::array<uint16_t, 3> now = status();
            seen = {uint16_t(seen[0] | now[0]), now[1], now[2]};
            if (dos::kbhit()) break;
            SDL_Delay(1);
        }
        EXPECT_EQ(dos::getch(), 'm');
        return seen;
    }

    static void push(uint32_t type, uint8_t button, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static void pushMotion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // The driver's status request (int 33h function 3): buttons, x, y.
    static std::array<uint16_t, 3> status() {
        dos::REGS in{}, out{};
        in.x.ax = 3;
        dos::int86(0x33, &in, &out);
        return {out.x.bx, out.x.cx, out.x.dx};
    }
};

TEST_F(MouseEvents, PressAndReleaseInOneBatchAreSeenByTheNextStatusRequest) {
    status();  // the program polls the mouse
    push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 480, 360);
    push(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 480, 360);
    EXPECT_EQ(pollUntilTaken(), (std::array<uint16_t, 3>{1, 320, 100}));
    EXPECT_EQ(status(), (std::array<uint16_t, 3>{0, 320, 100}));
}

TEST_F(MouseEvents, EachButtonIsFedWithItsOwnPlace) {
    status();
    pushMotion(0, 0);
    push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 240, 180);
    push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 240, 180);
    push(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 240, 180);
    push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0);  // no such button on a PC mouse
    // The X1 press came at (0, 0) but moves nothing.
    EXPECT_EQ(pollUntilTaken(), (std::array<uint16_t, 3>{2 | 4, 160, 50}));
    EXPECT_EQ(status(), (std::array<uint16_t, 3>{4, 160, 50}));  // middle still held
    push(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 959, 719);
    EXPECT_EQ(pollUntilTaken()[0] & 2, 0);
    EXPECT_EQ(status(), (std::array<uint16_t, 3>{0, 639, 199}));
}

TEST_F(MouseEvents, AHeldButtonStaysDownUntilReleased) {
    status();
    push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 480, 360);
    pushMotion(481, 361);
    EXPECT_EQ(pollUntilTaken()[0], 1);
    EXPECT_EQ(status()[0], 1);
    EXPECT_EQ(status()[0], 1);
    push(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 600, 360);
    pollUntilTaken();
    EXPECT_EQ(status(), (std::array<uint16_t, 3>{0, 400, 100}));
}

}  // namespace
