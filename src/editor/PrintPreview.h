// The print preview ("Score Print Preview"): the printed pages one at a time, as the print job would put
// them on paper, in a pane that keeps the sheet's proportions. Each page is laid out and measured on the
// printer, recorded once, and replayed scaled to the pane whenever the pane is painted.
#pragma once

#include "shell/DialogBases.h"

#include <functional>
#include <memory>

class QPicture;
class TButton;
class TDC;
class TPreviewPane;

// The pane's size for a sheet of physWidth x physHeight pixels whose pixels are aspectX by aspectY, in
// an area of width x height: as high as the area, unless that makes it wider than the area.
TSize PreviewPaneSize(int physWidth, int physHeight, int aspectX, int aspectY, int width, int height);

// What a copy of the shown page needs: the printable area in printer pixels and a function that draws
// the page with its corner at 0, 0.
struct TPreviewCopyRequest {
  int width = 0;
  int height = 0;
  int aspectX = 0;
  int aspectY = 0;
  int pixelsPerInchX = 0;
  int pixelsPerInchY = 0;
  std::function<void(TDC&)> draw;
};
using TPreviewCopyCommand = std::function<void(TWindow* owner, const TPreviewCopyRequest& page)>;
// The copy the program's variant offers; without one, Copy says that it is not available.
void SetPreviewCopyCommand(TPreviewCopyCommand command);

class TPrintPreviewDlg : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 543;
  static constexpr unsigned IdPane = 100;
  static constexpr unsigned IdSeparator = 101;
  static constexpr unsigned IdStart = 110;
  static constexpr unsigned IdNext = 111;
  static constexpr unsigned IdCopy = 112;

  explicit TPrintPreviewDlg(TWindow* parent);
  ~TPrintPreviewDlg() override;

  int GetPage() const { return m_page; }
  bool IsEnded() const { return m_ended; }
  // The recorded page the pane shows.
  const QPicture& GetPicture() const { return *m_picture; }

  void Render();
  void CmStart();
  void CmNext();
  void CmCopy();

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  void EnableButton(unsigned id, bool enable);
  // The scale the pane shows the sheet at now.
  double ShownScale() const;
  TPreviewPane* m_pane;
  std::unique_ptr<QPicture> m_picture;
  std::vector<int> m_pageStart; // the start items of the page shown
  int m_page = 1;
  bool m_ended = false;

public:
  DECLARE_RESPONSE_TABLE(TPrintPreviewDlg);
};
