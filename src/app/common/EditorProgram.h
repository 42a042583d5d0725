// The editor's start, shared by its two programs (qvr95, and qvr built with the 16-bit variant): its
// services, the model's host, the document factory, then the application object.
#pragma once

// Runs the editor; the program's name heads what it writes to the standard error output. Returns the
// process's exit status.
int RunEditorProgram(int argc, char** argv, const char* programName);
