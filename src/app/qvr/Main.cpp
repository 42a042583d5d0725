// The editor qvr: the same program as qvr95 on the 16-bit variant's libraries, whose print preview copies
// its page.
#include "app/common/EditorProgram.h"
#include "app/qvr/PreviewCopy.h"

int main(int argc, char** argv) {
  InstallPreviewCopy();
  return RunEditorProgram(argc, argv, "qvr");
}
