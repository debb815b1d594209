/* The program's main, started by the page once the program has loaded
 * (nurv_page.js sets noInitialRun). main may sleep through Asyncify many
 * times before it returns; when it does, its status reaches the page here,
 * which then says that the program ended. C, since C++ may not call main. */
#include <emscripten.h>

int main(int argc, char** argv);

EM_JS(void, pageMainReturned, (int status), { Module.page.mainReturned(status); });

EMSCRIPTEN_KEEPALIVE void dos_web_runMain(void) {
    static char name[] = "program";
    char* argv[] = {name, 0};
    pageMainReturned(main(1, argv));
}
