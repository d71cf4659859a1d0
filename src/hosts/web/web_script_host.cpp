#include "hosts/web/web_script_host.h"

#include <emscripten.h>

namespace runeward {

namespace {

// How long the game runs before the browser gets its turn (to paint, to take events).
constexpr double kRunMs = 25;

}  // namespace

WebScriptHost::WebScriptHost(std::unique_ptr<ScriptRunner> script)
    : HeadlessHost(std::move(script)), lastYield_(emscripten_get_now()) {}

void WebScriptHost::ShowFrame() {
  display_.Show(*this);
  YieldNowAndThen();
  HeadlessHost::ShowFrame();
}

void WebScriptHost::Poll(bool blocked) {
  if (blocked) YieldNowAndThen();
  HeadlessHost::Poll(blocked);
}

void WebScriptHost::SetTextMode() {
  HeadlessHost::SetTextMode();
  display_.Show(*this);
}

void WebScriptHost::PrintTextLine(int row, int column, int colour, const std::string& text) {
  HeadlessHost::PrintTextLine(row, column, colour, text);
  display_.Show(*this);
}

void WebScriptHost::YieldNowAndThen() {
  if (emscripten_get_now() - lastYield_ < kRunMs) return;
  emscripten_sleep(0);
  lastYield_ = emscripten_get_now();
}

}  // namespace runeward
