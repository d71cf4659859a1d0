#pragma once
// The headless host in the page: the virtual clock and the input script of a headless
// run, so the same script ends in the same state, with every frame also drawn into the
// page. It runs as fast as the tab allows, giving the browser its turn now and then.

#include <memory>
#include <string>

#include "hosts/headless/headless_host.h"
#include "hosts/web/web_display.h"

namespace runeward {

class WebScriptHost final : public HeadlessHost {
 public:
  explicit WebScriptHost(std::unique_ptr<ScriptRunner> script);

  void ShowFrame() override;
  void Poll(bool blocked) override;
  void SetTextMode() override;
  void PrintTextLine(int row, int column, int colour, const std::string& text) override;

  // The picture on the page now, changed or not.
  void ShowNow() { display_.Show(*this, true); }

 private:
  // Lets the browser run when it has waited long enough.
  void YieldNowAndThen();

  WebDisplay display_;
  double lastYield_ = 0;
};

}  // namespace runeward
