/*
 * Tests the document windows of an MDI frame: the save question on closing, title and path, the
 * size flags, and the first mouse press into an inactive window. The fixture builds an application
 * with a shown frame and client, and Add puts probe documents into it. A probe records its save
 * calls and lets the test choose their outcome, while scripted message boxes give the answers a
 * user would click.
 */
#include "shell/DocumentWindow.h"

#include "platform/owl/Application.h"
#include "platform/owl/Services.h"

#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The base gets the text "caption" and the probe returns Title, so a test can tell which of the
// two a window shows.
class TProbeDocument : public TQMXMDIChild {
public:
  TProbeDocument(TMDIClient& client, std::string title, bool document = true)
      : TQMXMDIChild(client, "caption"), Title(std::move(title)), Document(document) {}
  bool IsDocumentWindow() const override { return Document; }
  std::string GetTitle() const override { return Title; }
  std::string GetFilePath() const override { return "/songs/" + Title + ".qvr"; }
  // The modified flag is cleared on success alone; after a failed save the document still counts
  // as changed.
  bool Save() override {
    Calls.push_back("save");
    if (Result)
      SetModified(false);
    return Result;
  }
  // A failure stops before Save, so the calls are just "save as". On success the untitled flag
  // goes first and Save follows, which gives "save as", "save".
  bool SaveAs() override {
    Calls.push_back("save as");
    if (!Result)
      return false;
    SetUntitled(false);
    return Save();
  }
  std::string Title;
  bool Document;
  bool Result = true;
  std::vector<std::string> Calls;
};

class TPressCounter : public QObject {
public:
  // Returns false so that the counted event still reaches the widget.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress)
      ++Presses;
    return false;
  }
  int Presses = 0;
};

class TDocumentWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    Client = new TMDIClient;
    auto frame = std::make_unique<TMDIFrame>("frame", Client);
    Frame = frame.get();
    // The application takes over the frame here; the raw pointer in Frame is kept for use by the
    // tests.
    App.SetMainWindow(std::move(frame));
    ASSERT_TRUE(Frame->Create());
    Frame->Show(SW_SHOW);
  }
  TProbeDocument* Add(const std::string& title, bool document = true) {
    auto* doc = new TProbeDocument(*Client, title, document);
    doc->Create();
    // Gives the events raised by the creation time to be handled before the test goes on.
    RunEventLoopFor(5);
    return doc;
  }

  TApplication App{"test"};
  TMDIFrame* Frame = nullptr;
  TMDIClient* Client = nullptr;
  TScriptedMessageBoxes Boxes;
};

TEST_F(TDocumentWindowTest, TheSaveQuestionDecidesWhetherTheWindowCloses) {
  struct TCase {
    bool Modified;
    bool Untitled;
    int Answer;
    bool SaveWorks;
    bool Closes;
    std::vector<std::string> Calls;
  };
  // Row six, for example: changed, untitled, answer Yes, saving fails. SaveAs is called and
  // returns false, Save is not reached, and the window stays open.
  const TCase cases[] = {
      {false, false, IDYES, true, true, {}},
      {true, false, IDCANCEL, true, false, {}},
      {true, false, IDNO, true, true, {}},
      {true, false, IDYES, true, true, {"save"}},
      {true, true, IDYES, true, true, {"save as", "save"}}, // this document's Save As ends in Save
      {true, true, IDYES, false, false, {"save as"}},
      {true, false, IDYES, false, false, {"save"}},
  };
  for (const TCase& c : cases) {
    Boxes.Shown.clear();
    // An answer is laid ready even for the unmodified document, where no box may ask for it.
    Boxes.Answers = {c.Answer};
    TProbeDocument* doc = Add("song");
    doc->SetModified(c.Modified);
    doc->SetUntitled(c.Untitled);
    doc->Result = c.SaveWorks;
    EXPECT_EQ(doc->CanClose(), c.Closes);
    EXPECT_EQ(doc->Calls, c.Calls);
    if (c.Modified) {
      ASSERT_EQ(Boxes.Shown.size(), 1u);
      EXPECT_EQ(Boxes.Shown[0].Caption, "Save Confirmation");
      EXPECT_EQ(Boxes.Shown[0].Text, "File /songs/song.qvr:\n\nThis file has changed.\nDo you wish to save it?");
      EXPECT_EQ(Boxes.Shown[0].Style, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    } else {
      EXPECT_TRUE(Boxes.Shown.empty());
    }
    // Each case gets a fresh window, so flags and calls do not carry over.
    delete doc;
  }
}

// The base has no Save of its own that could report success without saving: a document class that does
// not save cannot be made.
static_assert(std::is_abstract_v<TQMXMDIChild>);

TEST_F(TDocumentWindowTest, AYesWhoseSaveAsWorksClosesTheWindowWithBothFlagsClear) {
  TProbeDocument* doc = Add("song");
  doc->SetModified();
  doc->SetUntitled(true);
  Boxes.Answers = {IDYES};
  EXPECT_TRUE(doc->CanClose());
  // SaveAs cleared the untitled flag and the Save it ends in cleared the modified one.
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->IsUntitled());
}

TEST_F(TDocumentWindowTest, TheFilePathOfTheBaseIsTheWholeTextEvenBeyondTheTitlesLimit) {
  // Leaves GetTitle and GetFilePath to the base, which the probe overrides.
  class TPlain : public TQMXMDIChild {
  public:
    using TQMXMDIChild::TQMXMDIChild;
    bool Save() override { return false; }
    bool SaveAs() override { return false; }
  };
  const std::string longPath = "/songs/" + std::string(300, 'a') + ".qvr";
  auto* doc = new TPlain(*Client, longPath);
  doc->Create();
  EXPECT_EQ(doc->GetFilePath(), longPath);
  // The path has 7 + 300 + 4 = 311 characters. The title keeps the first 259, the path keeps them
  // all.
  EXPECT_EQ(doc->GetTitle(), longPath.substr(0, 259));
  delete doc;
}

TEST_F(TDocumentWindowTest, SizeChangesSetTheFlagsAndADocumentsCaptionFollowsItsTitle) {
  TProbeDocument* doc = Add("tune");
  TProbeDocument* plain = Add("other", false);
  EXPECT_EQ(doc->GetCaption(), "tune");
  EXPECT_EQ(plain->GetCaption(), "caption");
  auto* frame = static_cast<QMdiSubWindow*>(doc->GetWidget());
  // The two flags follow the latest size change: maximizing takes the minimized flag back, and the
  // normal size clears both.
  frame->showMinimized();
  RunEventLoopFor(5);
  EXPECT_TRUE(doc->WasMinimized());
  EXPECT_FALSE(doc->WasMaximized());
  frame->showMaximized();
  RunEventLoopFor(5);
  EXPECT_FALSE(doc->WasMinimized());
  EXPECT_TRUE(doc->WasMaximized());
  frame->showNormal();
  RunEventLoopFor(5);
  EXPECT_FALSE(doc->WasMinimized());
  EXPECT_FALSE(doc->WasMaximized());
}

TEST_F(TDocumentWindowTest, APressIntoAnInactiveWindowOnlyActivatesIt) {
  TProbeDocument* first = Add("first");
  TProbeDocument* second = Add("second");
  Client->SetActiveMDIChild(second);
  RunEventLoopFor(5);
  ASSERT_TRUE(second->IsActiveChild());
  ASSERT_FALSE(first->IsActiveChild());
  TPressCounter counter;
  QWidget* inside = first->GetClientWidget();
  // The counter sits on the widget the press is sent to, so a count of 0 means the press was
  // stopped before it got to this filter.
  inside->installEventFilter(&counter);
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, inside->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(inside, &press);
  // Lets the activation finish before the active window is asked for.
  RunEventLoopFor(5);
  EXPECT_EQ(counter.Presses, 0);
  EXPECT_TRUE(first->IsActiveChild());
  EXPECT_FALSE(second->IsActiveChild());
  EXPECT_EQ(Client->GetActiveMDIChild(), first);
  // A new event, so that nothing left in the first one by its handling plays a part.
  QMouseEvent again(QEvent::MouseButtonPress, at, inside->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(inside, &again);
  EXPECT_EQ(counter.Presses, 1); // the active window takes the press
}

} // namespace
