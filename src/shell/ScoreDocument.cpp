/*
 * Tells whether a score window already shows a given file.
 */
#include "shell/ScoreDocument.h"

#include "shell/FileUtil.h"

bool TScoreDocument::IsFile(const std::string& path) const { return IsSameFile(GetFilePath(), path); }
