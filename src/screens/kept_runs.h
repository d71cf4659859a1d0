#pragma once
// The runs behind a campaign's high scores. Each entry a run puts into the table keeps
// the session's recording (an input script of the recorder, seed included) beside the
// table, as "runNNNNN.txt" in the campaign directory; high.txt itself is unchanged. A
// recording whose entry has left the table is removed when the table is saved again.
//
// A kept run begins with comments that say what it reached:
//   # campaign tiny
//   # entry 440 Bob          (the score and the 8-character name)
//   # table 1                (the session's first high-score table is the one)
// and replays, from the start of the program, up to that table. A session that has
// continued a campaign also keeps the places its player's folder held when it first
// continued one (Game::sessionPlaces), the lines of each place file after the
// campaign's name:
//   # place tiny map 3
//   # place tiny score 120
//   # place tiny files 0123456789abcdef
// and its replay starts with those places kept, so that R continues as it did. A session
// that watched a kept run keeps none (its input alone does not lead to the same game).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/game.h"

namespace runeward {

struct KeptRun {
  std::string file;  // the DOS path, "tiny\run00001.txt"
  std::string campaign;
  KeptEntry entry;
  int table = 1;
  std::string script;
  CampaignPlaces places{};  // the places it continued from (none: a run from map 1)
};

// The header and script of a kept run, and a kept run read back (nothing when the text
// is not one).
std::string KeptRunText(const KeptRun& run);
std::optional<KeptRun> ParseKeptRun(const std::string& text);

// The runs kept beside a campaign's table, in the order of their file names.
std::vector<KeptRun> KeptRuns(const Game& g, const std::string& campaignDir);
// The run kept for a table entry, if any.
std::optional<KeptRun> RunOfEntry(const Game& g, const KeptEntry& entry);

// At a table the session has come to: the recording so far, when this run may keep one.
std::optional<std::string> RecordingAtTable(Game& g);
// The table was saved with a new entry: its run is kept (when it has a recording), and
// runs of entries no longer in the table are removed.
void KeepRunOfEntry(Game& g, const std::optional<std::string>& recording, const KeptEntry& entry,
                    std::span<const KeptEntry> table);

}  // namespace runeward
