/*
 * Checks the image routines against a buffer of 16-bit words: two header words, then 320 x 200
 * pixel bytes row by row, so pixel (x, y) is byte 4 + 320y + x. Files are written through
 * TestGame, loaded into an array and compared byte by byte, on bad input as well. The later tests
 * fill screen and buffer with known patterns, then show, capture, read or write pixels and check
 * that nothing outside the wanted area changed.
 */
#include "graphics/image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_exit.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::BufferPixel;
using testing::TestGame;

uint8_t* BufferBytes(Game& g) { return BytesOf(Words(g.screenBuffer)); }

// A memory-image file with the given data bytes and length field.
std::string ImageFile(const std::string& data, int lengthField, int mark = 0xFD) {
  // The seven header bytes are the mark and three words. The length field is passed apart from the
  // data so that a test can make the two disagree.
  std::string out(1, static_cast<char>(mark));
  testing::PutWord(out, 0x1234);
  testing::PutWord(out, 0);
  testing::PutWord(out, lengthField);
  return out + data;
}

TEST(ImageFile, SavedBufferLoadsBackWithItsHeaderWords) {
  TestGame t;
  Game& g = t.game;
  // Adding i / 251 breaks the 256-byte period of i * 7: byte 0 holds 0 but byte 256 holds 1, so
  // data shifted by 256 bytes would be noticed.
  for (int i = 0; i < kScreenBufferBytes; ++i) BufferBytes(g)[i] = static_cast<uint8_t>(i * 7 + i / 251);
  g.screenBuffer[0] = 1234;
  g.screenBuffer[1] = -5;
  const auto saved = g.screenBuffer;

  SaveScreenBuffer(g, g.screenBuffer, "tempscrn.bsp");
  const std::string file = t.Read("tempscrn.bsp");
  // 7 header bytes + 64004 data bytes.
  ASSERT_EQ(file.size(), 64011u);
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 0xFD);
  EXPECT_EQ(file.substr(3, 2), std::string(2, '\0'));  // offset 0
  // The length is stored low byte first, 0x04 then 0xFA. The casts stop a signed char from turning
  // 0xFA negative.
  EXPECT_EQ(static_cast<uint8_t>(file[5]) | static_cast<uint8_t>(file[6]) << 8, 64004);

  // Cleared so that a match can only come from the file. The upper-case name must find the file
  // saved in lower case.
  g.screenBuffer.fill(0);
  LoadImageFile(g, g.screenBuffer, 0, "TEMPSCRN.BSP");
  EXPECT_EQ(g.screenBuffer, saved);
}

TEST(ImageFile, BlockFileFillsOnlyItsBytesFromTheStartElement) {
  TestGame t;
  Game& g = t.game;
  std::string data;
  for (int i = 0; i < 20; ++i) data += static_cast<char>(100 + i);
  // The first byte is not looked at.
  t.Write("pen.bsp", ImageFile(data, 20, 0x00));
  // 40 words are 80 bytes. Start element 10 is byte 20, so 20 data bytes fill bytes 20 to 39 and
  // the rest keep 0x55.
  std::vector<int16_t> array(40, 0x5555);

  LoadImageFile(g, array, 10, "pen.bsp");
  const uint8_t* bytes = BytesOf(Words(array));
  for (int i = 0; i < 80; ++i) {
    const int expected = i >= 20 && i < 40 ? 100 + (i - 20) : 0x55;
    EXPECT_EQ(bytes[i], expected) << "byte " << i;
  }
}

TEST(ImageFile, AnEmptyBlockLoadsAndChangesNothing) {
  // Found by fuzzing: a length field of 0 once copied from an empty read.
  TestGame t;
  t.Write("empty.bsp", ImageFile("", 0));
  std::vector<int16_t> array(4, 0x3333);
  // Start 4 is one past the last element, which is accepted because no bytes are to be stored;
  // with two bytes the same start is an error (StartBeyondTheArray).
  LoadImageFile(t.game, array, 4, "empty.bsp");
  EXPECT_EQ(array, std::vector<int16_t>(4, 0x3333));
}

struct BadFileCase {
  const char* name;
  std::string file;
  size_t arrayWords;
  int start;
  const char* error;
};

class BadImageFile : public ::testing::TestWithParam<BadFileCase> {};

// The size checks must come before the first store, since the array has to be unchanged after the
// error.
TEST_P(BadImageFile, IsAFatalErrorNamingTheFileAndLeavesTheArray) {
  const BadFileCase& c = GetParam();
  TestGame t;
  t.Write("pic.bsp", c.file);
  std::vector<int16_t> array(c.arrayWords, 0x2222);
  try {
    LoadImageFile(t.game, array, c.start, "pic.bsp");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.name(), c.error);
    EXPECT_EQ(e.path(), "pic.bsp");
  }
  EXPECT_EQ(array, std::vector<int16_t>(c.arrayWords, 0x2222));
}

// In the first case the array has room for all 64004 bytes, so only the file is too short. In the
// third, 19 words from element 5 leave 14 words, 28 bytes, for 30. The header string is given its
// length 3 because a plain literal would end at its first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadImageFile,
    ::testing::Values(
        BadFileCase{"ShorterThanItsLength", ImageFile(std::string(100, 'x'), 64004), 32002, 0,
                    "Input past end of file"},
        BadFileCase{"HeaderCutShort", std::string("\xFD\x00\x00", 3), 32002, 0,
                    "Input past end of file"},
        BadFileCase{"LongerThanTheRoomLeft", ImageFile(std::string(30, 'x'), 30), 19, 5,
                    "Subscript out of range"},
        BadFileCase{"StartBeyondTheArray", ImageFile(std::string(2, 'x'), 2), 4, 4,
                    "Subscript out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFile, MissingFileIsNotFoundAndNotCreated) {
  TestGame t;
  try {
    LoadImageFile(t.game, t.game.screenBuffer, 0, "nothere.bsp");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.name(), "File not found");
  }
  EXPECT_FALSE(t.Exists("nothere.bsp"));
}

TEST(ShowScreenBuffer, ShowsTheWholeFrameWhateverTheHeaderSays) {
  TestGame t;
  Game& g = t.game;
  // Starts at 4 to leave the header words alone. Rows differ because 320 is no multiple of 253.
  for (int i = 4; i < kScreenBufferBytes; ++i) BufferBytes(g)[i] = static_cast<uint8_t>(i % 253);
  g.screenBuffer[0] = 64;  // as a block file loaded into the buffer leaves it
  g.screenBuffer[1] = 8;
  const int64_t frames = t.host.framesShown;

  ShowScreenBuffer(g, g.screenBuffer);
  // The header is rewritten for a full frame: width in pixels times 8 (320 * 8 = 2560), then the
  // height.
  EXPECT_EQ(g.screenBuffer[0], 2560);
  EXPECT_EQ(g.screenBuffer[1], 200);
  EXPECT_EQ(t.host.framesShown, frames + 1);
  // The old header described 8 x 8 pixels, so column 8 and row 8 are the first ones outside it.
  for (int y : {0, 7, 8, 199}) {
    for (int x : {0, 8, 319}) {
      EXPECT_EQ(t.host.screen[320 * y + x], BufferPixel(g, x, y)) << x << "," << y;
    }
  }
}

// Screen pixel (x, y) holds 1 + (x + 3y) mod 200; buffer pixel (x, y) the same plus 50.
void FillSources(Game& g) {
  // Values run from 1 to 200 on the screen and 51 to 250 in the buffer. None is 0, the result of
  // an off-screen read, and the gap of 50 shows which source was used.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      g.host.screen[320 * y + x] = static_cast<uint8_t>(1 + (x + 3 * y) % 200);
      BufferBytes(g)[4 + 320 * y + x] = static_cast<uint8_t>(51 + (x + 3 * y) % 200);
    }
  }
}

TEST(CaptureBlock, OffScreenColumnsKeepWhatTheDestinationHeld) {
  for (int fromBuffer : {0, 1}) {
    TestGame t;
    Game& g = t.game;
    FillSources(g);
    std::vector<int16_t> block(40, 0x7777);

    // Both corners are included: columns -4 to 3 and rows 0 to 7 make 8 x 8 pixels. From element 3
    // the block takes two header words and 32 pixel words, elements 3 to 36.
    CaptureBlock(g, block, 3, fromBuffer, g.screenBuffer, -4, 0, 3, 7);
    EXPECT_EQ(block[3], 64);
    EXPECT_EQ(block[4], 8);
    const uint8_t* bytes = BytesOf(Words(block)) + 6;
    for (int j = 0; j < 8; ++j) {
      for (int i = 0; i < 8; ++i) {
        // Block column 4 is screen column 0. For i = 5, j = 2 from the screen this is 1 + (1 + 6)
        // = 8.
        const int expected = i < 4 ? 0x77 : (fromBuffer ? 51 : 1) + (i - 4 + 3 * j) % 200;
        EXPECT_EQ(bytes[4 + 8 * j + i], expected) << "from " << fromBuffer << " at " << i << "," << j;
      }
    }
    EXPECT_EQ(block[2], 0x7777);
    EXPECT_EQ(block[37], 0x7777);  // the word after the block
  }
}

TEST(CaptureBlock, NeverWritesPastTheDestination) {
  TestGame t;
  FillSources(t.game);
  std::vector<int16_t> block(10, 0);  // room for 16 pixels, not 64
  CaptureBlock(t.game, block, 0, 0, t.game.placeholder, 0, 0, 7, 7);
  // The header still gives the full width, though only rows 0 and 1 fit.
  EXPECT_EQ(block[0], 64);
  EXPECT_EQ(BytesOf(Words(block))[19], 1 + (7 + 3 * 1) % 200);  // pixel (7, 1)
}

TEST(Pixels, OffTheScreenReadAsZeroAndAreNotWritten) {
  TestGame t;
  Game& g = t.game;
  BuildRowOffsets(g, 320);
  FillSources(g);
  const auto buffer = g.screenBuffer;
  const auto screen = t.host.screen;
  // One point beyond each edge. Unchecked arithmetic would turn (320, 5) into pixel (0, 6) and
  // (-1, 0) into a header byte.
  const int offScreen[][2] = {{320, 5}, {5, -1}, {-1, 0}, {0, 200}};
  for (const auto& p : offScreen) {
    EXPECT_EQ(GetPixel(g, 0, g.placeholder, p[0], p[1]), 0) << p[0] << "," << p[1];
    EXPECT_EQ(GetPixel(g, 1, g.screenBuffer, p[0], p[1]), 0) << p[0] << "," << p[1];
    PutPixel(g, 0, g.placeholder, p[0], p[1], 99);
    PutPixel(g, 1, g.screenBuffer, p[0], p[1], 99);
  }
  EXPECT_EQ(g.screenBuffer, buffer);
  EXPECT_EQ(t.host.screen, screen);

  EXPECT_EQ(GetPixel(g, 0, g.placeholder, 319, 199), 1 + (319 + 597) % 200);
  EXPECT_EQ(GetPixel(g, 1, g.screenBuffer, 319, 199), 51 + (319 + 597) % 200);
  PutPixel(g, 1, g.screenBuffer, 10, 3, 0x1FE);  // the low byte is stored
  PutPixel(g, 0, g.placeholder, 10, 3, 0x104);
  EXPECT_EQ(BufferPixel(g, 10, 3), 0xFE);
  EXPECT_EQ(t.host.screen[320 * 3 + 10], 0x04);
}

TEST(RowOffsets, EntryYIsYTimesTheRowLengthPlusFour) {
  TestGame t;
  BuildRowOffsets(t.game, 320);
  EXPECT_EQ(t.game.rowOffsetTable[0], 4);
  EXPECT_EQ(t.game.rowOffsetTable[1], 324);
  // 199 * 320 + 4, more than a signed 16-bit entry could hold.
  EXPECT_EQ(t.game.rowOffsetTable[199], 63684);
}

}  // namespace
}  // namespace runeward
