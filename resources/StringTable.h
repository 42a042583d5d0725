// The program's string table: the message strings of its message boxes (titles and texts, 8192 upward),
// the status texts of the file dialogs, and every command's hint (string id = command id), each a status
// text and, after a line feed, the tool tip: "status\ntip".
//
// An id that code uses must be in the table: StringId and the message constants below are checked by the
// compiler (a missing id does not compile), so no lookup can quietly fail and read as an answer.
#pragma once

#include <optional>
#include <span>
#include <string_view>

// Keeps message texts as pairs of id and text that exist at compile time, with a check that lets
// code name an id only if its row exists. An id known while compiling can go through StringId,
// which scans the rows during compilation by way of HasString and hands the same number back. The
// text itself is fetched with LoadString while the program runs; an id that is computed goes there
// directly, and its caller must handle the answer that there is no such string. The rows are
// constants, so nothing has to be set up first.
struct TStringResource {
  // Which range the id is in decides how the text is read. In a command's hint the line feed parts
  // status text and tip; 20303 has none and so no tip, while in a message box text a line feed is
  // a real line break. The numbers have gaps (11 is followed by 13, 519 by 8192), so an id is
  // never an index into the array. A new row goes to its place by number, because StringTable()
  // hands the array out as sorted.
  unsigned Id;
  // A view of a string literal, which lives as long as the program, so a copied row stays valid
  // without owning anything. A text with %s is a format whose arguments must match in number and
  // order: 8193 takes the file and then its type, 8196 the file and then the version. Some
  // messages go on over several rows: 8235, 8236 and 8237 read as one question, and the space at
  // the end of 8235 keeps "this" apart from "score".
  std::string_view Text;
};

namespace resources_detail {
// Sorted by id; the texts are the program's own.
inline constexpr TStringResource Strings[] = {
    // Command hints.
    {1, "Start composing a new song\nNew File"},
    {2, "Open an existing song file\nOpen File"},
    {3, "Save the active song\nSave File"},
    {4, "Save the active song under a new name\nSave As"},
    {5, "Save every modified song\nSave All"},
    {6, "Go back to the saved version of the active song\nRevert"},
    {7, "Close the active song window\nClose"},
    {8, "Import a standard MIDI file as a new song\nImport MIDI File"},
    {9, "Export the active song as a standard MIDI file\nExport MIDI File"},
    {10, "Edit the title, author, copyright and comments of the song\nSong Information"},
    {11, "Print the active song\nPrint"},
    {13, "Quit the application\nExit"},
    {16, "Open this recently used song\nRecent File"},
    {32, "Cut the selection to the clipboard\nCut"},
    {33, "Copy the selection to the clipboard\nCopy"},
    {34, "Insert the clipboard contents at the insertion point\nPaste"},
    {35, "Delete the selection\nClear"},
    {36, "Change the editor, file and MIDI options\nOptions"},
    {37, "Edit the lyrics of the active staff\nLyrics"},
    {38, "Move the insertion point to a bar\nGoto Measure"},
    {39, "Edit the selected item\nEdit Selection"},
    {40, "Undo the last action\nUndo"},
    {41, "Redo the last action undone\nRedo"},
    {48, "Show the score larger\nZoom In"},
    {49, "Show the score smaller\nZoom Out"},
    {50, "Choose the size of the score on the screen\nZoom"},
    {58, "Selects this score partition for display in the editor\nScore Partition"},
    {63, "Selects a score partition for display in the editor\nScore Partition"},
    {64, "Add, remove and arrange the staves of the song\nScore Builder"},
    {65, "Beam the notes of the active staff automatically\nAutomatic Beam"},
    {66, "Transpose the active staff\nTranspose Staff"},
    {67, "Write out the accidentals in force on the active staff\nForce Accidentals"},
    {68, "Check and repair the active staff\nAudit Staff"},
    {69, "Check and repair every staff of the song\nAudit Score"},
    {70, "Check the bar lines of the active staff\nAudit Bar Lines"},
    {71, "Check the accidentals of the active staff\nAudit Accidentals"},
    {72, "Set the note stems of the active staff\nAudit Note Stems"},
    {80, "Play the active song\nPlay"},
    {81, "Stop playing a song/Shut off stuck notes\nStop Play"},
    {96, "Use a natural for the next notes entered\nNatural"},
    {97, "Use a sharp for the next notes entered\nSharp"},
    {98, "Use a flat for the next notes entered\nFlat"},
    {99, "Use a double sharp for the next notes entered\nDouble Sharp"},
    {100, "Use a double flat for the next notes entered\nDouble Flat"},
    {101, "Enter whole notes\nWhole Note"},
    {102, "Enter half notes\nHalf Note"},
    {103, "Enter quarter notes\nQuarter Note"},
    {104, "Enter eighth notes\nEighth Note"},
    {105, "Enter sixteenth notes\nSixteenth Note"},
    {106, "Enter thirty-second notes\nThirty-second Note"},
    {107, "Enter sixty-fourth notes\nSixty-fourth Note"},
    {108, "Increments the note duration used in subsequent note entries\nIncrement Duration"},
    {109, "Decrements the note duration used in subsequent note entries\nDecrement Duration"},
    {110, "Resets the various note entry parameters to defaults\nReset Note Parms"},
    {111, "Draw the stems of the next notes up\nStem Up"},
    {112, "Draw the stems of the next notes down\nStem Down"},
    {113, "Beam the selected notes together, or remove their beam\nBeam"},
    {114, "Slur the selected notes, or remove their slur\nSlur"},
    {115, "Make the selected notes a triplet, or undo it\nTriplet"},
    {116, "Selects the accent note attribute\nAccent"},
    {117, "Selects the staccato note attribute\nStaccato"},
    {118, "Selects the tenuto note attribute\nTenuto"},
    {119, "Selects the dotted note attribute\nDotted"},
    {120, "Selects the double-dotted note attribute\nDouble-Dotted"},
    {121, "Selects the tied note attribute\nTied"},
    {122, "Selects the 8va (octave up) note attribute\n8va Attribute"},
    {123, "Selects the 8vb (octave down) note attribute\n8vb Attribute"},
    {128, "Insert a note at the insertion point\nInsert Note"},
    {129, "Insert a rest at the insertion point\nInsert Rest"},
    {130, "Add a note to the chord before the insertion point\nChord Member"},
    {131, "Insert a bar line at the insertion point\nInsert Bar Line"},
    {144, "Insert a decorated bar line or repeat sign\nBar Line"},
    {145, "Insert a clef\nClef"},
    {146, "Insert a key signature\nKey Signature"},
    {147, "Insert a time signature\nTime Signature"},
    {148, "Insert a tempo mark\nTempo"},
    {149, "Insert a dynamic mark\nDynamic"},
    {150, "Insert a sustain pedal mark\nSustain Pedal"},
    {151, "Insert a special ending\nSpecial Ending"},
    {152, "Insert a flow direction such as Coda or Segno\nFlow Direction"},
    {153, "Insert a gradual change of tempo\nTempo Variance"},
    {154, "Insert a performance style\nPerformance Style"},
    {155, "Insert a gradual change of loudness\nDynamic Variance"},
    {156, "Insert a text expression\nText"},
    {157, "Insert an instrument patch change\nInstrument Patch"},
    {158, "Insert a MIDI controller change over several points\nMulti-point Controller"},
    {192, "Show the contents of the help\nHelp Contents"},
    {193, "A reference of all menu commands\nCommand Reference"},
    {195, "A first tour of the editor\nGetting Started"},
    {196, "How to get support\nSupport"},
    {197, "A help topic\nHelp"},
    {198, "A help topic\nHelp"},
    {200, "A help topic\nHelp"},
    {201, "A help topic\nHelp"},
    {202, "A help topic\nHelp"},
    {203, "Search the help for a topic\nSearch Help"},
    {205, "Show the program's version and notice\nAbout"},
    {206, "A reference of all keys\nKeyboard Reference"},
    // Status texts of the file dialogs.
    {516, "Select the file you wish to open"},
    {517, "Select the MIDI file you wish to import"},
    {518, "Specify the new name of the file to be saved"},
    {519, "Specify the name of a MIDI file that you wish to create"},
    // Message boxes.
    {8192, "File Open"},
    {8193, "File: %s\n\nQuavermark Composer does not recognize the file type '%s', so it is unable to open the file."},
    {8194, "File: %s\n\nThis file failed to open. It either does not exist or may be corrupted."},
    {8195, "File: %s\n\nThis file was created by an application newer than this one and cannot safely be loaded."},
    {8196, "File: %s\n\nThis is a version '%s' file, which is from a newer version of this application. It cannot be "
           "loaded using this application version."},
    {8197, "File: %s\n\nThis file cannot be loaded into this application"},
    {8198, "Warning for File: %s\n\nThis song was last saved using an older QVR file format. If you save this file "
           "now, the original version will no longer be able to open it.\n\nProceed?"},
    {8199, "File: %s\n\nAn error was detected while loading the file."},
    {8202, "File Save"},
    {8203, "File: %s\n\nThis file failed to be properly saved."},
    {8204, "System Memory Critical"},
    {8205, "Warning: System memory is critically low. We recommend saving your work as soon as possible."},
    {8215, "Paste Error"},
    {8216, "An error was detected during the Paste operation. The clipboard is either corrupted or too large for the "
           "active staff."},
    {8217, "Operation Error"},
    {8218, "An error was detected during the execution of the operation."},
    {8219, "Staff Capacity Test"},
    {8220, "The active staff does not have enough free space to perform the requested operation"},
    {8227, "Backup Failed"},
    {8228, "File: %s\n\nUnable to create a BAK backup for this file.\n\nSave anyway?"},
    {8234, "No MIDI Play Devices"},
    {8235, "There are not currently any selected devices which can be used in the play back of this "},
    {8236, "score. Devices are selected from the Options command on the Tools menu.\n\n"},
    {8237, "Would you like to configure now?"},
    {8244, "Print Margins Error"},
    {8245, "Printer margins were out of range. They have been reset."},
    {8246, "Bitmap Copy Error"},
    {8247, "Operation failed: Probably due to insufficient memory or no DIB.DRV file."},
    {8249, "Midi Play Warning"},
    {8250, "Midi Data Overflow Detected.\n\n"},
    {8251, "You may wish to increase the MIDI buffers in the Options dialog (Tools Menu)."},
    {8256, "Print Preview Copy"},
    {8257, "Would you like to copy this page to the clipboard?\n\nAnswer:\n- Yes to copy a picture to the clipboard\n"},
    {8258, "- No to copy a picture to a file\n- Cancel to abort this copy request\n"},
    {8259, "Midi Device Warning"},
    {8260, "One or more of your selected MIDI devices are failing to open.\n\nWould you like to go to the MIDI "
           "options tab to investigate and resolve the problem?"},
    // Tool bar commands.
    {20303, "Press the Ctrl key to prevent docking"},
    {20304, "Specify which tool bars should be visible\nView Toolbars"},
    {20310, "Toggle the display of this tool bar\nShow/Hide Toolbar"},
    // Window commands.
    {24361, "Arrange the song windows so they overlap\nCascade"},
    {24363, "Arrange the song windows side by side\nTile"},
    {24364, "Arrange the icons of minimized song windows\nArrange Icons"},
    {24365, "Close every song window\nClose All"},
    {32040, "Show or hide the status bar\nStatus Bar"},
};

// Runs only in the compiler: a consteval function cannot be left for run time, so the scan costs
// the finished program nothing. It answers with a plain bool and leaves it to StringId to turn a
// miss into an error. HasString(13) reaches the row of the Exit command and gives true;
// HasString(12) passes from 11 to 13, goes on to the last row and gives false.
consteval bool HasString(unsigned id) {
  // Only the ids are compared and the first match ends the scan, so the answer does not depend on
  // the order of the rows. The body must stay something that can be evaluated during compilation,
  // which rules out a call to any function that is not constexpr or consteval.
  for (const TStringResource& s : Strings)
    if (s.Id == id)
      return true;
  // Reached only after each row was compared, 32040 being the last; an id in a gap between two
  // ranges, such as 520, ends here too.
  return false;
}
} // namespace resources_detail

// The id itself, when the table has it; otherwise the program does not compile.
consteval unsigned StringId(unsigned id) {
  // This throw never happens in a running program. Reaching it during compilation means the call
  // is no constant expression, which the language demands of a consteval function, so the build
  // stops at the place that used the id. StringId(8200) ends here, since 8199 is followed by 8202,
  // while StringId(8202) passes. The argument must itself be known to the compiler; a variable
  // filled at run time cannot be passed.
  if (!resources_detail::HasString(id))
    throw "no string with this id in the string table";
  // The number comes back unchanged, so StringId(8192) can stand wherever a plain 8192 could, in a
  // case label or a constant's initializer too. The check leaves no mark on the value: a bare
  // number given to LoadString was not checked, and there the returned optional has to be tested.
  return id;
}

// The whole table, sorted by id.
inline constexpr std::span<const TStringResource> StringTable() { return resources_detail::Strings; }

// The string with the id; nothing when the table has none.
std::optional<std::string_view> LoadString(unsigned id);
