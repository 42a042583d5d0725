/*
 * Checks the text, caption and style of message boxes, and the answers they return, without
 * showing a window. TScriptedMessageBoxes stands in for the real boxes while it is in scope: a
 * test may fill Answers first, then calls ShowMessage or MBLMessage and reads what was recorded in
 * Shown. The later tests cover missing strings, texts too long for their block, and the size of
 * each template.
 */
#include "shell/MessageBox.h"

#include "platform/owl/Services.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageBoxes, TextsComeFromTheStringTableFormattedWithTheArguments) {
  TScriptedMessageBoxes boxes;
  boxes.Answers = {IDNO};
  EXPECT_EQ(IDNO, ShowMessage<MsgBackupFailed>(nullptr, std::string("/songs/a.qvr")));
  ASSERT_EQ(1u, boxes.Shown.size());
  EXPECT_EQ("Backup Failed", boxes.Shown[0].Caption);
  EXPECT_EQ("File: /songs/a.qvr\n\nUnable to create a BAK backup for this file.\n\nSave anyway?", boxes.Shown[0].Text);
  EXPECT_EQ(MB_ICONQUESTION | MB_YESNO, boxes.Shown[0].Style);

  ShowMessage<MsgUnknownFileType>(nullptr, "/songs/x.txt", "TXT");
  EXPECT_EQ("File: /songs/x.txt\n\nQuavermark Composer does not recognize the file type 'TXT', so it is unable to "
            "open the file.",
            boxes.Shown[1].Text);
  EXPECT_EQ("File Open", boxes.Shown[1].Caption);
}

TEST(MessageBoxes, StringsAreJoinedBeforeFormatting) {
  TScriptedMessageBoxes boxes;
  ShowMessage<MsgNoPlayDevices>(nullptr);
  ASSERT_EQ(1u, boxes.Shown.size());
  EXPECT_EQ("There are not currently any selected devices which can be used in the play back of this score. "
            "Devices are selected from the Options command on the Tools menu.\n\nWould you like to configure now?",
            boxes.Shown[0].Text);
  // A "%" split over two strings would only be a conversion once joined; the joined text is the format.
  EXPECT_EQ(IDYES, MBLMessageN(nullptr, MB_YESNO, 8249, 8250, 2));
  EXPECT_EQ("Midi Data Overflow Detected.\n\nYou may wish to increase the MIDI buffers in the Options dialog "
            "(Tools Menu).",
            boxes.Shown[1].Text);
}

TEST(MessageBoxes, AMissingStringShowsNothingAndAnswersZero) {
  TScriptedMessageBoxes boxes;
  boxes.Answers = {IDYES};
  EXPECT_EQ(0, MBLMessage(nullptr, MB_YESNO, 9999, 8228, "x"));     // no such title
  EXPECT_EQ(0, MBLMessage(nullptr, MB_YESNO, 8227, 9999, "x"));     // no such text
  // Title 8234 exists, but three strings from 8236 on means 8236, 8237 and 8238; one missing
  // string is enough to drop the whole message.
  EXPECT_EQ(0, MBLMessageN(nullptr, MB_YESNO, 8234, 8236, 3, "x")); // the run goes past 8237
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST(MessageBoxes, ALongPathIsCutToTheBlockWithoutOverrun) {
  TScriptedMessageBoxes boxes;
  std::string path = "/" + std::string(3000, 'p');
  ShowMessage<MsgFileOpenFailed>(nullptr, path);
  ASSERT_EQ(1u, boxes.Shown.size());
  const std::string& text = boxes.Shown[0].Text;
  const size_t templateSize = LoadString(8194)->size();
  // The template and its zero share the 510 bytes with the result. A template of 30 characters
  // would leave 510 - 31 = 479 bytes, that is 478 characters and a zero.
  EXPECT_EQ(510u - (templateSize + 1) - 1, text.size()); // the free part of the block, less its zero
  EXPECT_EQ("File: /ppp", text.substr(0, 10));

  // A cut never ends inside a character.
  std::string accented;
  // Each character is the two bytes C3 A9, 800 bytes in all, so the text has to be cut; a cut
  // between the two would leave C3 as the last byte.
  for (int i = 0; i < 400; ++i)
    accented += "\xC3\xA9"; // é
  ShowMessage<MsgFileOpenFailed>(nullptr, accented);
  const std::string& cut = boxes.Shown[1].Text;
  ASSERT_GE(cut.size(), 2u);
  EXPECT_NE(0xC3, static_cast<unsigned char>(cut.back()));
  EXPECT_EQ(0xA9, static_cast<unsigned char>(cut.back()));
}

TEST(MessageBoxes, EveryMessageTemplateFitsItsBlock) {
  for (const TMessageBoxResource m :
       {MsgUnknownFileType, MsgFileOpenFailed, MsgFileFromNewerApplication, MsgFileNewerVersion,
        MsgFileNotForThisApplication, MsgOlderFormatWarning, MsgFileLoadError, MsgFileSaveFailed, MsgBackupFailed,
        MsgMemoryCritical, MsgPasteError, MsgOperationError, MsgStaffCapacity, MsgNoPlayDevices, MsgPrintMarginsReset,
        MsgBitmapCopyError, MsgMidiOverflow, MsgPreviewCopy, MsgDeviceWarning}) {
    size_t joined = 0;
    for (unsigned i = 0; i < m.TextCount; ++i)
      joined += LoadString(m.FirstText + i)->size();
    // The joined template and its zero must take less than half of the space, 510 bytes per
    // string. One string may therefore have at most 253 characters (2 * 254 = 508), and two
    // together at most 508 (2 * 509 = 1018, below 1020).
    EXPECT_LT(2 * (joined + 1), 510u * m.TextCount) << m.FirstText; // room for the text it formats
    EXPECT_LE(LoadString(m.Title)->size(), 63u);
  }
}

} // namespace
