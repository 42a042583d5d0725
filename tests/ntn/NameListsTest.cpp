/*
 * Tests the named word lists, the default song information and the conversion between code page
 * 1252 and UTF-16. A list is read in two ways, by single item and as one run of zero-terminated
 * strings, and the expected sizes tie the two together. The song information is made directly for
 * a given year and also fetched as one shared object.
 */
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ntn/CodePage1252.h"
#include "ntn/MusicScore.h"
#include "ntn/NameLists.h"

namespace {

// Every item of a list as a combo box fills itself from the whole run.
std::vector<std::string> Items(int list) {
  std::vector<std::string> items;
  // An empty string ends the run, so strlen + 1 steps over each item's terminator onto the next
  // item or the end. A list whose first item is empty gives no items.
  for (const char* item = GetNameList(list); *item != '\0'; item += std::strlen(item) + 1) {
    items.emplace_back(item);
  }
  return items;
}

TEST(NameLists, ItemsByListAndIndex) {
  struct TCase {
    int list;
    int index;
    const char* expected;
  };
  // List 20 holds 12 items, so index 11 is the last and 12 gives the "***" placeholder. A negative
  // index gives the first item instead, unless the list is empty.
  const TCase cases[] = {
      {20, 11, "Prestissimo"},
      {20, 12, "***"},
      {3, -1, "Coda"},
      {3, 0, "Coda"},
      {3, 9, "D.S. al Fine"},
      {0, 3, "Green"},
      {2, 7, "Master Repeat Close"},
      {11, 0, "***"},
      {11, 3, "***"},
      {29, 0, "***"},
      {29, 5, "***"},
      {22, 1, "y"},
      {23, 12, "Pi\xF9 mosso"},
      {24, 12, "pi\xF9 mosso"},
      {28, 3, "Boxed"},
      {13, 7, "fff"},
      {5, 6, "Sixtyfourth"},
      {20, 1000000, "***"},
  };
  for (const TCase& c : cases) {
    EXPECT_STREQ(GetListItem(c.list, c.index), c.expected) << "list " << c.list << " index " << c.index;
  }
}

TEST(NameLists, RunsHoldTheirWholeLists) {
  const std::vector<size_t> sizes = {6, 4, 8, 10, 7, 7,  3, 3, 4,  2,  6, 0, 8, 8, 5,
                                     5, 5, 2, 3,  6, 12, 9, 9, 23, 23, 3, 2, 3, 4, 0};
  // An assertion, because the loop indexes sizes by list number.
  ASSERT_EQ(sizes.size(), static_cast<size_t>(NameListCount));
  for (int list = 0; list < NameListCount; ++list) {
    EXPECT_EQ(Items(list).size(), sizes[list]) << "list " << list;
  }
  // List 11 keeps its words behind the empty first item, where neither fetch reaches them.
  EXPECT_STREQ(GetNameList(11) + 1, "Sharp");
  EXPECT_EQ(Items(0), (std::vector<std::string>{"Black", "Gray", "Red", "Green", "Blue", "White"}));
}

TEST(DefaultSongInfo, CopyrightCarriesTheYearInFourDigits) {
  struct TCase {
    int year;
    const char* expected;
  };
  const TCase cases[] = {{1997, "Copyright \xA9 1997 by <Song Author Name>"},
                         {999, "Copyright \xA9 0999 by <Song Author Name>"}};
  for (const TCase& c : cases) {
    TSongInfo info;
    // Filled with non-zero bytes so that the empty fields below pass only if the call really
    // writes them.
    std::memset(&info, 'x', sizeof info);
    MakeDefaultSongInfo(info, c.year);
    EXPECT_STREQ(info.copyright1, c.expected);
    EXPECT_STREQ(info.copyright2, "All Rights Reserved");
    EXPECT_EQ(info.title[0], '\0');
    EXPECT_EQ(info.author[0], '\0');
    EXPECT_EQ(info.comments[0], '\0');
    // Cleared through to the end, so nothing of what the block held before survives.
    EXPECT_EQ(info.comments[sizeof info.comments - 1], '\0');
  }
}

TEST(DefaultSongInfo, MadeOnceWithThisYear) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string year = std::to_string(local.tm_year + 1900);
  const TSongInfo& info = GetDefaultSongInfo();
  EXPECT_NE(std::string(info.copyright1).find(year), std::string::npos) << info.copyright1;
  // Equal addresses show that both calls return the same object.
  EXPECT_EQ(&info, &GetDefaultSongInfo());
}

TEST(CodePage1252, ConvertsEveryByteBothWays) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  const std::u16string text = Cp1252ToUtf16(all);
  ASSERT_EQ(text.size(), 256u);
  EXPECT_EQ(text[0x80], u'\u20AC');
  EXPECT_EQ(text[0x99], u'\u2122');
  EXPECT_EQ(text[0x9F], u'\u0178');
  EXPECT_EQ(text[0xA9], u'\u00A9');
  EXPECT_EQ(text[0xF9], u'\u00F9');
  // 0x81 has no character in the code page and keeps its own number, which lets all 256 bytes
  // survive the round trip.
  EXPECT_EQ(text[0x81], u'\u0081');
  EXPECT_EQ(Utf16ToCp1252(text), all);
  // U+0100 has no byte and becomes '?', while the euro sign becomes 0x80. The expected literal is
  // split because "\x80b" would read the b as another hex digit.
  EXPECT_EQ(Utf16ToCp1252(u"a\u0100\u20ACb"), "a?\x80"
                                              "b");
}

} // namespace
