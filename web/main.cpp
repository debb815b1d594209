// The program in a web page: the emulated PC's browser front end around
// run(). When the program ends, the page says so and offers to start it
// again in the same page.
#include "DOS/web.h"
#include "VELMORAN/game.h"

int main() {
    for (;;) {
        dos::web::powerOn();
        const int status = velmoran::run();
        dos::web::powerOff();
        dos::web::showEnding(status);
    }
}
