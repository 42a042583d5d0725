/*
 * Checks how the patch list file is read and turned into the entries a list control shows, using
 * plain name lists in place of controls. The cache reads the names of the lists once and holds the
 * contents of one list at a time, tracked by a loaded index. List types 0 and 1 are numberings
 * that need no file; type 2 and up select the file's lists in order. A filled patch list has 129
 * entries, so an entry's index is its patch number, with 0 for none.
 */
#include "editor/PatchList.h"
#include "editor/PatchInfo.h"

#include "common/NameList.h"
#include "common/TempConfigDir.h"
#include "shell/FileUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PatchListTest : public TTempConfigDir {
protected:
  std::string File() const { return PathOf("QMXPATCH.INI"); }

  std::vector<std::string> Types(TPatchListCache& cache) {
    // The leftover entry shows that filling replaces the old contents; if the fill only appended,
    // "stale" would come first in the result.
    TNameList combo{"stale"};
    cache.FillListTypes(combo);
    return combo.items;
  }
  std::vector<std::string> Patches(TPatchListCache& cache, int type) {
    TNameList list{"stale"};
    cache.FillPatchList(list, type);
    return list.items;
  }
};

// Entries 1..128 of a patch list must each stand for their own patch; the placeholders carry that number.
void ExpectPlaceholdersFrom(const std::vector<std::string>& entries, int first) {
  // The size is checked first and a failure returns here, so the loop cannot index past the end at
  // entry 128.
  ASSERT_EQ(entries.size(), 129u);
  for (int patch = first; patch <= 128; ++patch)
    EXPECT_EQ(entries[patch], "(" + std::to_string(patch) + ")");
}

TEST_F(PatchListTest, WithoutTheFileOnlyTheNumericTypesAreOffered) {
  // A path at which no file was written and no path whatever must behave alike.
  for (const std::string& path : {File(), std::string()}) {
    TPatchListCache cache(path);
    EXPECT_EQ(Types(cache), (std::vector<std::string>{"Numeric, 1 Based", "Numeric, 0 Based"}));
    EXPECT_EQ(cache.GetListType(), 0);

    const std::vector<std::string> oneBased = Patches(cache, 0);
    ASSERT_EQ(oneBased.size(), 129u);
    EXPECT_EQ(oneBased[0], "<None>");
    EXPECT_EQ(oneBased[1], "1");
    EXPECT_EQ(oneBased[128], "128");

    // Patch 1 is the same entry in both numberings; only its text changes.
    const std::vector<std::string> zeroBased = Patches(cache, 1);
    ASSERT_EQ(zeroBased.size(), 129u);
    EXPECT_EQ(zeroBased[0], "<None>");
    EXPECT_EQ(zeroBased[1], "0");
    EXPECT_EQ(zeroBased[128], "127");
  }
}

TEST_F(PatchListTest, TwoListsOpenOnTheFirstAndAShortListEndsInPlaceholders) {
  WriteFile("QMXPATCH.INI", "[Patch Lists]\nMine=\nShort=\n\n"
                            "[Mine]\nPiano=\nOrgan=\n\n"
                            "[Short]\nFlute=\nOboe=\nHorn=\n");
  TPatchListCache cache(File());
  EXPECT_EQ(Types(cache), (std::vector<std::string>{"Numeric, 1 Based", "Numeric, 0 Based", "Mine", "Short"}));
  // With no type chosen, the first named list is taken rather than a numbering. The loaded index
  // counts named lists from 0, so it is the type less 2: type 2 is index 0, and type 3 below gives
  // index 1.
  EXPECT_EQ(cache.GetListType(), 2);
  EXPECT_EQ(cache.GetLoadedIndex(), 0);

  const std::vector<std::string> mine = Patches(cache, 2);
  ASSERT_EQ(mine.size(), 129u);
  EXPECT_EQ(mine[1], "Piano");
  EXPECT_EQ(mine[2], "Organ");
  ExpectPlaceholdersFrom(mine, 3);

  const std::vector<std::string> shortList = Patches(cache, 3);
  ASSERT_EQ(shortList.size(), 129u);
  EXPECT_EQ(shortList[0], "<None>");
  EXPECT_EQ((std::vector<std::string>(shortList.begin() + 1, shortList.begin() + 4)),
            (std::vector<std::string>{"Flute", "Oboe", "Horn"}));
  ExpectPlaceholdersFrom(shortList, 4);
  EXPECT_EQ(cache.GetLoadedIndex(), 1);
}

TEST_F(PatchListTest, TheReaderKeepsOrderAndDuplicatesAndReadsNamesWithoutCase) {
  // Section names match without regard to case, so [ZETA] serves the list "Zeta". Lines starting
  // with a semicolon are skipped, blanks around a name and the text after the equals sign are
  // dropped, and "Bass" counts without an equals sign. Both "Piano" lines stay, since dropping one
  // would move "Bass" to another patch number.
  WriteFile("QMXPATCH.INI", "; my lists\r\n"
                            "[patch lists]\r\n"
                            "Zeta=1\r\n"
                            "; Hidden=\r\n"
                            "Alpha=\r\n"
                            "[ZETA]\r\n"
                            "  Piano = first\r\n"
                            ";Organ=\r\n"
                            "Piano=\r\n"
                            "Bass\r\n"
                            "[alpha]\r\n"
                            "Strings=\r\n");
  TPatchListCache cache(File());
  cache.LoadPatchLists();
  EXPECT_EQ(cache.GetListNames(), (std::vector<std::string>{"Zeta", "Alpha"}));
  const std::vector<std::string> zeta = Patches(cache, 2);
  EXPECT_EQ((std::vector<std::string>(zeta.begin(), zeta.begin() + 4)),
            (std::vector<std::string>{"<None>", "Piano", "Piano", "Bass"}));
  ExpectPlaceholdersFrom(zeta, 4);
  EXPECT_EQ(Patches(cache, 3)[1], "Strings");
}

TEST_F(PatchListTest, AListStopsAt128Names) {
  std::string text = "[Patch Lists]\nLong=\n[Long]\n";
  // Twelve names more than there are patches; P129 to P140 must not lengthen the list.
  for (int i = 1; i <= 140; ++i)
    text += "P" + std::to_string(i) + "=\n";
  WriteFile("QMXPATCH.INI", text);
  TPatchListCache cache(File());
  const std::vector<std::string> entries = Patches(cache, 2);
  ASSERT_EQ(entries.size(), 129u);
  EXPECT_EQ(entries[1], "P1");
  EXPECT_EQ(entries[128], "P128");
  EXPECT_EQ(cache.GetLoadedNames().size(), 128u);
}

TEST_F(PatchListTest, NamesBeyondTheListBufferAreCutOff) {
  // 128 names of 40 bytes and their NULs need 5248 bytes; 99 whole names and most of the 100th fit.
  std::string text = "[Patch Lists]\nWide=\n[Wide]\n";
  std::vector<std::string> names;
  for (int i = 1; i <= 128; ++i) {
    // Adding 1000 gives each number four digits, so the names stay distinct and of equal form
    // before they are padded to 40 bytes.
    std::string name = "Name " + std::to_string(1000 + i);
    name.resize(40, 'x');
    names.push_back(name);
    text += name + "=\n";
  }
  WriteFile("QMXPATCH.INI", text);
  TPatchListCache cache(File());
  const std::vector<std::string> entries = Patches(cache, 2);
  ASSERT_EQ(entries.size(), 129u);
  EXPECT_EQ(entries[99], names[98]);
  // A name takes 41 bytes with its NUL, so 99 names fill 4059 bytes. Of the 4094 usable ones 35
  // are left, and the 100th name is cut to its first 35 characters.
  EXPECT_EQ(entries[100], names[99].substr(0, 4094 - 99 * 41));
  ExpectPlaceholdersFrom(entries, 101);
}

TEST_F(PatchListTest, AListIsReadAgainOnlyAfterAnotherWasLoaded) {
  WriteFile("QMXPATCH.INI", "[Patch Lists]\nA=\nB=\n[A]\nOld=\n[B]\nOther=\n");
  TPatchListCache cache(File());
  EXPECT_EQ(Patches(cache, 2)[1], "Old");

  // The loaded list is still A, so asking for it again does not touch the file. Loading B
  // displaces it, and the next request for A reads the file anew. Section [A] is still looked up
  // by the old name, although the file now lists "Renamed".
  WriteFile("QMXPATCH.INI", "[Patch Lists]\nRenamed=\n[A]\nNew=\n[B]\nOther=\n");
  EXPECT_EQ(Patches(cache, 2)[1], "Old");
  EXPECT_EQ(Patches(cache, 3)[1], "Other");
  EXPECT_EQ(Patches(cache, 2)[1], "New");
  // The list names themselves are read once.
  EXPECT_EQ(cache.GetListNames(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(PatchListTest, AMissingSectionOrUnknownTypeShowsPlaceholdersOnly) {
  WriteFile("QMXPATCH.INI", "[Patch Lists]\nGone=\nHere=\n[Here]\nOne=\n");
  TPatchListCache cache(File());
  // "Gone" is listed but has no section of its own, so it keeps its type number and has no names
  // to show.
  ExpectPlaceholdersFrom(Patches(cache, 2), 1);
  EXPECT_EQ(Patches(cache, 3)[1], "One");
  ExpectPlaceholdersFrom(Patches(cache, 9), 1);
  const std::vector<std::string> negative = Patches(cache, -1);
  ASSERT_EQ(negative.size(), 129u);
  // A negative type falls back to the 1-based numbers, unlike a type that is too high, which gives
  // placeholders.
  EXPECT_EQ(negative[1], "1");
}

TEST_F(PatchListTest, TheListTypeKeepsOnlyTypesThatExist) {
  WriteFile("QMXPATCH.INI", "[Patch Lists]\nA=\n[A]\nOne=\n");
  TPatchListCache cache(File());
  // Type 1 is neither the first type nor the one a cache with a named list opens on, so a rejected
  // value that caused a reset would show up. One named list makes types 0 to 2 valid, and 3 is the
  // first one past the end.
  cache.SetListType(1);
  EXPECT_EQ(cache.GetListType(), 1);
  for (int bad : {-1, 3, 100}) {
    cache.SetListType(bad);
    EXPECT_EQ(cache.GetListType(), 1) << bad;
  }
  cache.SetListType(2);
  EXPECT_EQ(cache.GetListType(), 2);
}

TEST_F(PatchListTest, TheProgramsCacheServesTheFreeFunctions) {
  WriteFile("QMXPATCH.INI", "[Patch Lists]\nA=\n[A]\nOne=\n");
  // The free functions work on the program's shared cache, so the path is set here and dropped
  // again at the end for the tests that follow.
  PatchListCache().SetPath(File());
  TNameList combo;
  FillListTypes(combo);
  EXPECT_EQ(combo.items.size(), 3u);
  TNameList list;
  FillPatchList(list, PatchListCache().GetListType());
  ASSERT_EQ(list.items.size(), 129u);
  EXPECT_EQ(list.items[1], "One");
  PatchListCache().SetPath({});
}

// The build puts the file beside the program, where the program looks for it when the user has none.
TEST_F(PatchListTest, TheShippedFileNamesTheGeneralMidiProgramsAndDrumKits) {
  ASSERT_EQ(GetPatchListPath(), std::string(QV_BIN_DIR) + "/QMXPATCH.INI");
  TPatchListCache cache(GetPatchListPath());
  TNameList combo;
  cache.FillListTypes(combo);
  EXPECT_EQ(combo.items, (std::vector<std::string>{"Numeric, 1 Based", "Numeric, 0 Based", "General MIDI",
                                                   "General MIDI Drum Kits"}));
  TNameList programs;
  cache.FillPatchList(programs, 2);
  ASSERT_EQ(programs.items.size(), 129u);
  EXPECT_EQ(cache.GetLoadedNames().size(), 128u);
  EXPECT_EQ(programs.items[1], "Acoustic Grand Piano");
  // Entries follow the General MIDI numbering from 1, in which the violin is program 41; the
  // number sent in a MIDI message is one less.
  EXPECT_EQ(programs.items[41], "Violin");
  EXPECT_EQ(programs.items[74], "Flute");
  EXPECT_EQ(programs.items[128], "Gunshot");

  TNameList kits;
  cache.FillPatchList(kits, 3);
  ASSERT_EQ(kits.items.size(), 129u);
  EXPECT_EQ(kits.items[1], "Standard Kit");
  // Drum kits do not use each program number, so a gap shows its placeholder and the later kits
  // keep their own numbers.
  EXPECT_EQ(kits.items[2], "(2)");
  EXPECT_EQ(kits.items[26], "TR-808 Kit");
  EXPECT_EQ(kits.items[57], "SFX Kit");
  ExpectPlaceholdersFrom(kits.items, 58);
}

TEST(PatchInfo, ValuesFromAFileAreClampedToWhatCanBeShownAndSent) {
  struct TCase {
    TPatchInfo in, out;
  };
  // Any bank select other than 0 becomes 1, even -1. Banks are held to 0 to 127 and patches to 0
  // to 128, one more because patch 0 means none.
  const TCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}},   {{1, 127, 128}, {1, 127, 128}}, {{0, 300, 5}, {0, 127, 5}},
      {{1, -1, -2}, {1, 0, 0}}, {{7, 128, 129}, {1, 127, 128}}, {{-1, 64, 1000}, {1, 64, 128}},
  };
  for (const TCase& c : cases) {
    const TPatchInfo got = ClampPatchInfo(c.in);
    EXPECT_EQ(got.bankSelect, c.out.bankSelect) << c.in.bank << " " << c.in.patch;
    EXPECT_EQ(got.bank, c.out.bank) << c.in.bank;
    EXPECT_EQ(got.patch, c.out.patch) << c.in.patch;
  }
}

} // namespace
