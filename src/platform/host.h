#pragma once
// The machine as the game sees it: a 320x200 screen of colour indices with its colour
// table, an 80x25 text screen, raw key events as set-1 scan codes, typed characters, a
// clock and the delay that paces the frames. Everything else in the game is plain code
// over the Game object; a Host is the only thing that touches the outside world.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace runeward {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

// One cell of the text screen.
struct TextCell {
  char character = ' ';
  uint8_t colour = 7;
  bool operator==(const TextCell&) const = default;
};

class Host {
 public:
  virtual ~Host() = default;

  // --- Graphics screen -------------------------------------------------------------
  // Pixel (x, y) is screen[320 * y + x]. Drawing writes here directly; nothing reaches
  // the player until ShowFrame.
  std::array<uint8_t, kScreenPixels> screen{};
  // 256 entries of red, green, blue, each 0..63.
  std::array<uint8_t, 768> colourTable{};

  // Switch to the 320x200 graphics mode and clear the screen to colour 0.
  virtual void SetGraphicsMode();
  // Set one colour-table entry; the three 6-bit values arrive packed as
  // red + 256 * green + 65536 * blue.
  virtual void SetColour(int index, int32_t packed);
  // The screen now holds a finished frame: one displayed frame of the emulated 70 Hz
  // display, shown no sooner than 1/70 s after the previous one.
  virtual void ShowFrame() = 0;
  // True while the emulated display is in its vertical retrace.
  virtual bool InVerticalRetrace() = 0;

  // --- Text screen -----------------------------------------------------------------
  using TextScreen = std::array<std::array<TextCell, kTextColumns>, kTextRows>;
  TextScreen textScreen{};
  bool textModeShown = false;
  // Switch to the 80x25 text screen and clear it.
  virtual void SetTextMode();
  // Write text at row 1..25, column 1..80 (1-based, as on the text screen) in a colour;
  // what runs past column 80 is cut.
  virtual void PrintTextLine(int row, int column, int colour, const std::string& text);
  // The 25 rows of the text screen as plain text, or nothing while graphics are shown.
  std::optional<std::array<std::string, kTextRows>> TextRows() const;

  // --- Input -----------------------------------------------------------------------
  // Raw key events (set-1 make codes, break codes with bit 7 set, 0xE0 prefixes as a PC
  // keyboard sends them) go to the sink while one is set. While no sink is set, keys
  // are typed characters instead (ReadTypedKey).
  void SetKeySink(std::function<void(uint8_t)> sink) { keySink_ = std::move(sink); }
  bool HasKeySink() const { return static_cast<bool>(keySink_); }
  // The next typed character, "" when none is waiting, two characters (the first of
  // code 0) for a key without a character. Never waits.
  virtual std::string ReadTypedKey() = 0;
  // Called on every pass of every loop that waits for input, and after every displayed
  // frame. blocked: the game is waiting for input that has not come yet.
  virtual void Poll(bool blocked) = 0;

  // --- Pointer and typed text for the map editor ----------------------------------
  // The mouse in pixels of the 320x200 picture (x and y -1 while it is off the picture),
  // its buttons, how often each went down (a click may come and go between two looks),
  // and the wheel's steps not yet taken (up positive). Only the map editor reads them;
  // nothing of play does.
  struct Pointer {
    int x = -1, y = -1;
    bool left = false, right = false;
    uint32_t leftPresses = 0, rightPresses = 0;
    int wheel = 0;
    // The buttons change only through here, so that the presses are counted.
    void SetButton(int button, bool down) {
      bool& state = button == 0 ? left : right;
      if (down && !state) ++(button == 0 ? leftPresses : rightPresses);
      state = down;
    }
    bool operator==(const Pointer&) const = default;
  };
  Pointer pointer;
  // Set while the map editor takes the input: keys reach it as they are, without the
  // player's bindings of play keys, and the characters typed while the keyboard hook is
  // in place are kept in typedWhileHooked, oldest first, for the editor to take (by a
  // host with a keyboard that types: TypesText).
  bool editorInput = false;
  std::string typedWhileHooked;
  virtual bool TypesText() const { return false; }
  // A game controller is plugged in (for the keys screen).
  virtual bool ControllerPlugged() const { return false; }

  // --- Time ------------------------------------------------------------------------
  virtual double SecondsSinceMidnight() = 0;
  // Spend delay units of the frame pacing (50 microseconds each).
  virtual void Delay(int64_t units) = 0;

  // Called once when the program is about to end after an error screen: a window keeps
  // showing the message until a key is pressed or the window is closed.
  virtual void Linger() {}

  // Frames displayed so far.
  int64_t framesShown = 0;

 protected:
  void DeliverKey(uint8_t code) {
    if (keySink_) keySink_(code);
  }

 private:
  std::function<void(uint8_t)> keySink_;
};

}  // namespace runeward
