// The examples' front end in a web page (built with emcmake, see
// CMakeLists.txt): the page's canvas, keys, pointer and touch. A page
// passes no command line, so there are no options; when main returns,
// the page says the example ended.
#include "front_end.h"

#include "DOS/web.h"

namespace example {

bool powerOn(int*, char**, const char*) {
    dos::web::powerOn();
    return true;
}

void powerOff() { dos::web::powerOff(); }

}  // namespace example
