// The program's entry on a web page: the calendar on the page it was loaded
// in, with its own texts in the lettering the page asks for, until the break
// key ends it; then the page offers to start it again.
#include <emscripten.h>

#include "console/console.h"
#include "console/end_of_run.h"
#include "screens/main_loop.h"
#include "web/page_speaker.h"
#include "web/page_terminal.h"

EM_JS(bool, page_greek_lettering, (), { return page.screen.greekLettering(); });
EM_ASYNC_JS(void, page_ended, (), { await page.keys.ended(); });

int main() {
  using namespace hmerologio;
  const console::Lettering lettering =
      page_greek_lettering() ? console::Lettering::greek : console::Lettering::latin;
  for (;;) {
    {
      web::PageTerminal terminal;
      web::PageSpeaker speaker;
      console::run_console(terminal, speaker, lettering, [](console::Console& console) {
        screens::run_calendar(console, {HMEROLOGIO_CREDIT, HMEROLOGIO_CONTACT});
      });
    }
    page_ended();
  }
}
