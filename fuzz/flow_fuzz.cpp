// The automation flow parser: any text is a flow or a FlowError, never a hang or a crash.
#include "FuzzSupport.h"
#include "app/Flow.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)fuzz::ScratchFolder();
  try {
    app::Flow flow = app::Flow::Parse(std::string(fuzz::Text(data, size)), "fuzz.yaml");
    (void)flow;
  } catch (const app::FlowError&) {
  }
  return 0;
}
