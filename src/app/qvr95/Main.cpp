// The editor qvr95.
#include "app/common/EditorProgram.h"

int main(int argc, char** argv) { return RunEditorProgram(argc, argv, "qvr95"); }
