/*
 * Covers the parser that turns a DDE execute string such as "[Open(path)]" into a list of
 * commands. ParseDdeCommands handles the whole text and gives either the full list or nothing, so
 * a caller never acts on half of a malformed request. ParseDdeCommand takes one command off the
 * front and hands back the rest, and TrimBlanks strips spaces from both ends of a string.
 */
#include "shell/DdeCommand.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct TParseCase {
  const char* what;
  std::string text;
  // An empty optional means that the text is refused, which differs from a command whose path is
  // empty.
  std::optional<std::vector<TDdeCommand>> commands;
};

// These two build the expected commands, so the table below reads much like the text being parsed.
const TDdeCommand Open(std::string path) { return {kDdeCommandOpen, std::move(path)}; }
const TDdeCommand Test(std::string path) { return {kDdeCommandTest, std::move(path)}; }
using TCommands = std::vector<TDdeCommand>;

class DdeCommandParse : public ::testing::TestWithParam<TParseCase> {};

TEST_P(DdeCommandParse, GivesTheCommandsOrRefusesTheWholeText) {
  const TParseCase& c = GetParam();
  EXPECT_EQ(ParseDdeCommands(c.text), c.commands) << c.what;
}

// A path ends only at ")]", so single parentheses may occur in it, but an unfinished command
// swallows the following ones up to the next ")]". After a complete command, plain text is
// ignored, whereas another bracketed command must be valid or everything is refused. The NUL case
// passes its length, 20, because a string built from the bare literal would already stop at the
// first NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, DdeCommandParse,
    ::testing::Values(
        TParseCase{"open", "[Open(/home/u/a.qvr)]", TCommands{Open("/home/u/a.qvr")}},
        TParseCase{"keyword in lower case", "[open(C:\\SONGS\\A.QVR)]", TCommands{Open("C:\\SONGS\\A.QVR")}},
        TParseCase{"test", "[TEST(/tmp/t.qvr)]", TCommands{Test("/tmp/t.qvr")}},
        TParseCase{"blanks around", "   [Open(a.qvr)]  ", TCommands{Open("a.qvr")}},
        TParseCase{"blanks inside the path stay", "[Open( my song.qvr )]", TCommands{Open(" my song.qvr ")}},
        TParseCase{"empty path", "[Open()]", TCommands{Open("")}},
        TParseCase{"parentheses in the path", "[Open(/m/Song (old) (2).qvr)]",
                   TCommands{Open("/m/Song (old) (2).qvr")}},
        TParseCase{"a ')' ends no path without ']'", "[Open(a)b)]", TCommands{Open("a)b")}},
        TParseCase{"two commands", "[Open(a.qvr)][Open(b.qvr)]", TCommands{Open("a.qvr"), Open("b.qvr")}},
        TParseCase{"two commands with blanks between", "[Open(a)]  [Test(b)]", TCommands{Open("a"), Test("b")}},
        TParseCase{"the path runs to the first ')]'", "[Open(a) x][Test(b)]  [Open(c)]",
                   TCommands{Open("a) x][Test(b"), Open("c")}},
        TParseCase{"ends at its NUL", std::string("[Open(a)]\0[Open(b)]", 20), TCommands{Open("a")}},
        TParseCase{"text after the last command is ignored", "[Open(a)] trailing", TCommands{Open("a")}},
        TParseCase{"a path longer than 79 characters is whole", "[Open(/" + std::string(300, 'x') + ")]",
                   TCommands{Open("/" + std::string(300, 'x'))}},
        TParseCase{"no closing bracket", "[Open(a.qvr)", std::nullopt},
        TParseCase{"no closing parenthesis", "[Open(a.qvr]", std::nullopt},
        TParseCase{"no opening bracket", "Open(a.qvr)]", std::nullopt},
        TParseCase{"a tab is not a blank", "\t[Open(a)]", std::nullopt},
        TParseCase{"unknown keyword", "[Print(a.qvr)]", std::nullopt},
        TParseCase{"keyword without its parenthesis", "[Open a.qvr)]", std::nullopt},
        TParseCase{"a bad second command refuses both", "[Open(a)][Print(b)]", std::nullopt},
        TParseCase{"empty", "", std::nullopt}, TParseCase{"only blanks", "    ", std::nullopt}));

TEST(DdeCommand, ParseOneCommandGivesIndexPathAndRest) {
  // Starts at a value that is neither expected result, so the checks prove that the parser wrote
  // it.
  int index = 7;
  std::string path;
  std::string_view rest;
  ASSERT_TRUE(ParseDdeCommand(" [test(x (1))] [Open(y)]", index, path, rest));
  EXPECT_EQ(index, kDdeCommandTest);
  EXPECT_EQ(path, "x (1)");
  // The rest begins straight after the closing bracket with its blank kept; leading blanks are
  // accepted by the next call, as the first argument here shows.
  EXPECT_EQ(rest, " [Open(y)]");
  EXPECT_FALSE(ParseDdeCommand("[Open(y)", index, path, rest));
  // On failure the index is set to the invalid marker instead of keeping the value from the
  // successful call before.
  EXPECT_EQ(index, kDdeCommandInvalid);
}

TEST(DdeCommand, TrimBlanksRemovesSpacesOnlyAtBothEnds) {
  // Tabs stay, in line with the parser refusing a leading tab, and a string of blanks alone
  // shrinks to empty.
  for (const auto& [text, trimmed] : std::vector<std::pair<std::string, std::string>>{
           {"  a b  ", "a b"}, {"\ta\t", "\ta\t"}, {"   ", ""}, {"", ""}, {"x", "x"}}) {
    // TrimBlanks changes its argument in place, so it gets a copy and the original text remains
    // for the failure message.
    std::string work = text;
    TrimBlanks(work);
    EXPECT_EQ(work, trimmed) << '"' << text << '"';
  }
}

} // namespace
