// Every update package fixture applied to the installation its manifest describes, with its questions
// answered as the manifest says.
#include "install/UpdateApplier.h"

#include "InstallTree.h"
#include "ScriptedUpdateHost.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const fs::path kFixtures = fs::path(QV_FIXTURE_DIR) / "updates";

struct TUpdateFixture {
  std::string name, texidoc, result;
  std::vector<std::pair<std::string, std::string>> before, after; // installed name, data file or "absent"
  std::vector<std::pair<std::string, std::string>> answers;       // title, answer
  std::vector<std::string> messages;
};

// Reads the manifest line by line: a name in square brackets opens a new fixture, and the lines
// after it fill in the last one opened. Lines with an unknown key are passed over, but an unknown
// kind after "expect: " fails the test.
std::vector<TUpdateFixture> ReadManifest() {
  std::ifstream in(kFixtures / "MANIFEST.txt");
  std::vector<TUpdateFixture> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > 2 && line.front() == '[') {
      out.push_back({});
      // Drops the first and last characters, so "[release.upg]" gives "release.upg".
      out.back().name = line.substr(1, line.size() - 2);
    } else if (out.empty() || line.empty() || line[0] == '#') {
      continue;
    } else if (line.rfind("texidoc: ", 0) == 0) {
      out.back().texidoc = line.substr(9);
    } else if (line.rfind("result: ", 0) == 0) {
      out.back().result = line.substr(8);
    } else if (line.rfind("expect: message ", 0) == 0) {
      // Matched before the general "expect: " branch, because a message is kept whole, spaces
      // included, while the other kinds are split in two.
      out.back().messages.push_back(line.substr(16));
    } else if (line.rfind("expect: ", 0) == 0) {
      std::istringstream words(line.substr(8));
      std::string kind;
      words >> kind;
      std::string rest;
      std::getline(words >> std::ws, rest);
      // Split at the last space, so a name or title may contain spaces itself: "My Title Yes"
      // gives "My Title" and "Yes". Without a space both halves hold the whole text, since npos +
      // 1 is 0.
      const size_t split = rest.rfind(' ');
      std::pair<std::string, std::string> entry{rest.substr(0, split), rest.substr(split + 1)};
      if (kind == "before")
        out.back().before.push_back(entry);
      else if (kind == "after")
        out.back().after.push_back(entry);
      else if (kind == "answer")
        out.back().answers.push_back(entry);
      else
        ADD_FAILURE() << "unknown expect line: " << line;
    }
  }
  return out;
}

TBoxAnswer Answer(const std::string& word) {
  if (word == "Yes")
    return TBoxAnswer::Yes;
  if (word == "No")
    return TBoxAnswer::No;
  if (word == "Cancel")
    return TBoxAnswer::Cancel;
  // The failure is recorded without stopping, and Cancel lets the caller carry on with the other
  // fixtures.
  ADD_FAILURE() << "unknown answer " << word;
  return TBoxAnswer::Cancel;
}

std::string BoxTitles(const TScriptedUpdateHost& host) {
  std::string out = "boxes:";
  for (const auto& box : host.boxes)
    out += " [" + box.title + ": " + box.text + "]";
  return out;
}

TEST(UpdateFixtures, EveryPackageGivesItsManifestResult) {
  const auto fixtures = ReadManifest();
  // A manifest that cannot be opened reads as an empty list, and the loop below would then pass
  // without testing anything.
  ASSERT_GT(fixtures.size(), 30u);
  const time_t installedTime = LocalTime(1996, 5, 4, 12, 30, 0);
  int packages = 0;
  for (const TUpdateFixture& fixture : fixtures) {
    // Sections with the result "data" are not packages to apply, and are left out of the count
    // too.
    if (fixture.result == "data")
      continue;
    ++packages;
    SCOPED_TRACE(fixture.name + ": " + fixture.texidoc);
    TTempDirectory target;
    for (const auto& [name, data] : fixture.before) {
      WriteWhole(target.Path() / name, ReadWhole(kFixtures / data));
      SetModified(target.Path() / name, installedTime);
    }
    const fs::path package = target.Path() / "UPDATE.UPG";
    fs::copy_file(kFixtures / fixture.name, package);
    // Taken with the package already in place, so the update must leave UPDATE.UPG there
    // unchanged.
    const TTreeSnapshot before = Snapshot(target.Path());

    TScriptedUpdateHost host;
    for (const auto& [title, answer] : fixture.answers)
      host.answers.push_back({title, Answer(answer)});
    const TUpdateResult result = OpenUpdatePackage(package.string(), host);

    const char* expected = fixture.result.c_str();
    EXPECT_STREQ(expected, result == TUpdateResult::Applied      ? "applied"
                           : result == TUpdateResult::NotApplied ? "not-applied"
                                                                 : "partly-applied")
        << BoxTitles(host);
    // A scripted question that was not asked is as much a failure as a wrong result.
    EXPECT_TRUE(host.answers.empty()) << "questions not asked: " << host.answers.size();
    for (const std::string& message : fixture.messages) {
      bool shown = false;
      for (const auto& box : host.boxes)
        shown = shown || box.text.find(message) != std::string::npos;
      EXPECT_TRUE(shown) << "no message box said: " << message;
    }

    // The expected state starts as the old one, and the "after" lines change it. A file they do
    // not mention must therefore keep its contents, mode and time.
    TTreeSnapshot wanted = before;
    for (const auto& [name, data] : fixture.after) {
      if (data == "absent") {
        wanted.erase(name);
        continue;
      }
      // The index operator adds an empty entry for an unknown name; no contents and mode 0 then
      // mark a file that the update creates. An updated file keeps the mode it had.
      TTreeEntry& entry = wanted[name];
      if (entry.contents.empty() && entry.mode == 0) {
        struct stat info;
        ::stat(package.c_str(), &info); // a created file gets a new file's permissions
        entry.mode = info.st_mode;
      }
      entry.contents = ReadWhole(kFixtures / data);
      // The new stamps carry the installation's time.
      entry.modified = installedTime;
    }
    const TTreeSnapshot after = Snapshot(target.Path());
    EXPECT_EQ(wanted.size(), after.size());
    // This pass finds files that are missing or differ; the last loop goes the other way and finds
    // extra ones, such as leftover working files.
    for (const auto& [name, entry] : wanted) {
      auto found = after.find(name);
      if (found == after.end()) {
        ADD_FAILURE() << name << " is missing";
        continue;
      }
      EXPECT_EQ(entry.contents.size(), found->second.contents.size()) << name;
      // Compared inside EXPECT_TRUE, so a mismatch prints the name and not the whole contents of
      // both files.
      EXPECT_TRUE(entry.contents == found->second.contents) << name << " differs";
      EXPECT_EQ(entry.mode, found->second.mode) << name;
      EXPECT_EQ(entry.modified, found->second.modified) << name;
    }
    for (const auto& [name, entry] : after)
      EXPECT_TRUE(wanted.count(name)) << name << " was left behind";
  }
  // The earlier check counted sections of all kinds; this one counts the packages that were really
  // applied or refused.
  EXPECT_GT(packages, 30);
}

} // namespace
