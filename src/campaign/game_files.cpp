/*
 * Gives a data file in two views: whole as raw bytes, and item by item through a `Files` channel.
 * `TextFile` holds both, so the offset the channel reports for the last item read can be turned
 * into a line number and the item's written text.
 */
#include "campaign/game_files.h"

#include <algorithm>

#include "platform/program_exit.h"

namespace runeward::tools {

std::string FileBytes(Files& files, const std::string& dosPath) {
  const int channel = files.NextFreeChannel();
  files.OpenBinaryForReading(channel, dosPath);
  try {
    const std::vector<uint8_t> bytes = files.ReadBytes(channel, static_cast<size_t>(files.FileLength(channel)));
    files.Close(channel);
    return std::string(bytes.begin(), bytes.end());
  } catch (...) {
    files.Close(channel);
    throw;
  }
}

std::string FindingName(const std::string& dosPath) {
  std::string name = dosPath;
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

TextFile::TextFile(Files& files, const std::string& dosPath) : files_(files), bytes_(FileBytes(files, dosPath)) {
  channel_ = files.NextFreeChannel();
  files.Open(channel_, dosPath, OpenMode::kReadText);
}

TextFile::~TextFile() { files_.Close(channel_); }

bool TextFile::AtEnd() { return files_.AtEnd(channel_); }

int TextFile::ItemLine() {
  const auto offset = static_cast<size_t>(files_.ItemOffset(channel_));
  return 1 + static_cast<int>(std::count(bytes_.begin(), bytes_.begin() + std::min(offset, bytes_.size()), '\n'));
}

std::optional<TextItem> TextFile::ReadItem() {
  if (AtEnd()) return std::nullopt;
  TextItem item;
  item.text = files_.ReadTextItem(channel_);
  item.line = ItemLine();
  return item;
}

std::optional<TextFile::Integer> TextFile::ReadInteger() {
  if (AtEnd()) return std::nullopt;
  Integer number;
  try {
    number.value = files_.ReadIntegerItem(channel_);
    number.valid = true;
  } catch (const FileError& error) {
    // These two leave `valid` false and `value` 0, and the item still gets its line and text
    // below; other errors go on to the caller.
    if (error.name() != "Type mismatch" && error.name() != "Overflow") throw;
  }
  number.line = ItemLine();
  // A number item runs to a blank, a comma or a line end.
  const size_t begin = std::min(static_cast<size_t>(files_.ItemOffset(channel_)), bytes_.size());
  // With "12,7" and `begin` 0 this finds 2, so the text is "12"; with no separator left it runs to
  // the end of the file.
  const size_t end = bytes_.find_first_of(" ,\r\n", begin);
  number.text = bytes_.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  return number;
}

}  // namespace runeward::tools
