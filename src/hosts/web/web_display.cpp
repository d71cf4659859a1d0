/*
 * Turns the host's screen into canvas pixels and hands them to the page, but only when something
 * changed. Show compares the host with copies of what was last drawn, and ShowGraphics and
 * ShowText refresh those copies as they draw.
 */
#include "hosts/web/web_display.h"

#include <emscripten.h>

#include "program/text_font.h"

// The page (web/page.js) draws what it is given; these only hand it the bytes, red,
// green, blue and alpha for every pixel.
EM_JS(void, runeward_page_picture, (const uint8_t* rgba), {
  Module.page.showPicture(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
});
// subarray is a view of the program's memory, not a copy, so the next drawing overwrites its
// bytes.
EM_JS(void, runeward_page_text, (const uint8_t* rgba), {
  Module.page.showText(HEAPU8.subarray(rgba, rgba + 640 * 400 * 4));
});
EM_JS(void, runeward_page_hide_text, (), { Module.page.hideText(); });

namespace runeward {

namespace {

// 0xRRGGBB to the canvas's bytes in memory (a little-endian word 0xAABBGGRR).
uint32_t CanvasWord(uint32_t r, uint32_t g, uint32_t b) {
  // Pure red, r = 0xFF, gives 0xFF0000FF, stored as the bytes FF 00 00 FF.
  return 0xFF000000u | (b << 16) | (g << 8) | r;
}

}  // namespace

void WebDisplay::Show(const Host& host, bool force) {
  // The first call counts as a change, as the copies then hold only zeros.
  const bool modeChanged = !shownAnything_ || host.textModeShown != shownText_;
  if (host.textModeShown) {
    if (force || modeChanged || host.textScreen != shownTextScreen_) ShowText(host);
  } else {
    if (modeChanged && shownAnything_) runeward_page_hide_text();
    // A new colour table alone changes the picture, even with the same screen bytes.
    if (force || modeChanged || host.screen != shownScreen_ ||
        host.colourTable != shownColours_) {
      ShowGraphics(host);
    }
  }
  shownAnything_ = true;
  shownText_ = host.textModeShown;
}

void WebDisplay::ShowGraphics(const Host& host) {
  std::array<uint32_t, 256> lookup;
  for (int i = 0; i < 256; ++i) {
    // Three bytes an entry, so entry 255 ends at byte 767.
    const uint8_t* c = &host.colourTable[3 * i];
    lookup[i] = CanvasWord(EightBit(c[0]), EightBit(c[1]), EightBit(c[2]));
  }
  for (int i = 0; i < kScreenPixels; ++i) picture_[i] = lookup[host.screen[i]];
  runeward_page_picture(reinterpret_cast<const uint8_t*>(picture_.data()));
  shownScreen_ = host.screen;
  shownColours_ = host.colourTable;
}

void WebDisplay::ShowText(const Host& host) {
  RasterTextScreen(host.textScreen, textPicture_.data(), kTextPixelsW, [](uint32_t rgb) {
    return CanvasWord(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
  });
  runeward_page_text(reinterpret_cast<const uint8_t*>(textPicture_.data()));
  shownTextScreen_ = host.textScreen;
}

}  // namespace runeward
