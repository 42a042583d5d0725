/*
 * Shows a score's title in a document window, writes the score back to its path and prints it. The
 * window owns the score that the factory hands over, and a null score is accepted: it gives an
 * empty title, a save that returns false and no printing.
 */
#include "TitleWindow.h"

#include "editor/PrintDialog.h"
#include "ntn/CodePage1252.h"
#include "ntn/MusicScore.h"
#include "ntn/ScoreFile.h"
#include "platform/file/FileName.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr unsigned CmFilePrint = 11;
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TTitleWindow, TScoreDocument)
  EV_COMMAND(CmFilePrint, CmPrint),
END_RESPONSE_TABLE;
// clang-format on

TTitleWindow::TTitleWindow(TMDIClient& client, const std::string& path, std::unique_ptr<TMusicScore> score)
    : TScoreDocument(client, path), m_path(path), m_score(std::move(score)) {}

TTitleWindow::~TTitleWindow() = default;

std::string TTitleWindow::GetTitle() const { return FileTitle(m_path); }

bool TTitleWindow::Save() {
  if (IsUntitled() || !m_score || !WriteScoreFile(m_path, *m_score))
    return false;
  // Cleared only after the file was written, so a failed save leaves the modified mark as it was.
  SetModified(false);
  return true;
}

void TTitleWindow::SetupWindow() {
  TScoreDocument::SetupWindow();
  SetCaption(GetTitle());
  const std::string title = m_score ? std::string(m_score->GetSongInfo().title) : std::string();
  // The parent widget given here owns the label and deletes it.
  auto* label = new QLabel(QString::fromStdU16String(Cp1252ToUtf16(title)), GetClientWidget());
  label->setObjectName("scoreTitle");
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont font = label->font();
  font.setPointSize(16);
  label->setFont(font);
  auto* layout = new QVBoxLayout(GetClientWidget());
  layout->addWidget(label);
  if (GetWidget())
    GetWidget()->resize(480, 320);
}

void TTitleWindow::CmPrint() {
  if (!m_score)
    return;
  TPrintRequest request;
  request.parent = this;
  request.score = m_score.get();
  // A score without staves has no first staff to ask, so the request keeps its default partition.
  if (m_score->GetStaffCount() > 0)
    request.partition = m_score->GetStaff(0)->GetPartition();
  PrintScore(request);
}

TScoreDocument* TTitleWindowFactory::NewScoreWindow(TMDIClient& client, const std::string& path,
                                                    std::unique_ptr<TMusicScore> score) {
  return new TTitleWindow(client, path, std::move(score));
}
