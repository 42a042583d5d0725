// What the frame does to every open score window (ForEachScoreWindow): the frame's own commands and the
// options pages, after they changed what the windows show.
#pragma once

enum class TScoreWindowAction : int {
  DeactivateEditor = 0, // the editing control loses its active look
  SaveModified = 1,     // a modified window saves itself
  ApplyBackground = 2,  // background brush and colours from the options, repaint
  ApplyUndoDepth = 3,   // the undo manager takes UndoLevels levels (its history is emptied)
};
