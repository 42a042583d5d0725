/* The 3-D dialog controls library that the 16-bit editor loads at start-up, beside the program. Qt's
   widgets already draw the dialogs' controls in the desktop's style, so registering a program only
   succeeds; the library is there so that the editor finds what it asks for. */
__attribute__((visibility("default"))) int Ctl3dRegister(void* instance) {
  (void)instance;
  return 1;
}
