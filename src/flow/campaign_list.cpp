#include "flow/campaign_list.h"

#include "platform/program_exit.h"
#include "platform/text.h"

namespace runeward {

namespace {
constexpr int kListChannel = 1;
}  // namespace

void LoadCampaignList(Game& g) {
  g.files.Open(kListChannel, "global.dat", OpenMode::kReadText);
  // Pairs of directory and title to the end of the file. The last entry is kept for the
  // custom maps, so at most 49 campaigns fit; a list with more is a table overflow
  // rather than campaigns that silently go missing.
  int i = -1;
  do {
    ++i;
    if (i == kCampaignEntries - 1) throw FileError("Subscript out of range", "global.dat");
    g.campaignList[i].directory = g.files.ReadTextItem(kListChannel, 8);
    g.campaignList[i].title = g.files.ReadTextItem(kListChannel, 24);
  } while (!g.files.AtEnd(kListChannel));

  g.campaignList[i + 1].directory = FixedWidth("custom", 8);
  g.campaignList[i + 1].title = FixedWidth("Custom Maps", 24);
  for (int j = i + 2; j < kCampaignEntries; ++j) g.campaignList[j].directory = std::string(8, ' ');
  g.files.Close(kListChannel);
}

}  // namespace runeward
