/*
 * Describes the menu bar, the context popups and the tail of the tool bar menu as nested templates
 * of commands, separators and popups. Each template is a function-local static, built on the first
 * call and returned by reference from then on, so callers share one constant copy. What ties a
 * menu item to the rest of the program is its command id: the same id may stand in several menus,
 * in the accelerator table and on a tool bar button. Labels may differ from menu to menu, but the
 * ids have to agree.
 */
#include "resources/Menus.h"

namespace {

// In a label, & marks the letter that picks the item from the keyboard, and what follows \t is
// shown as the shortcut. That part is display text alone; the key itself works through the
// accelerator table.
TMenuItemTemplate C(unsigned id, const char* text) { return MenuCommand(id, text); }
TMenuItemTemplate S() { return MenuSeparator(); }

// Placeholders for ten history entries, with the consecutive ids 16 to 25. Each label holds just
// its digit and a space, with no file name.
TMenuTemplate History() {
  TMenuTemplate items;
  // The digit follows the index: i = 0 gives "&1 " with id 16 and i = 8 gives "&9 " with id 24.
  // The tenth item needs its own case, since '1' + 9 is ':' and not a digit; it takes "&0 " with
  // id 25.
  for (unsigned i = 0; i < 10; ++i)
    items.push_back(C(16 + i, i < 9 ? (std::string("&") + char('1' + i) + " ").c_str() : "&0 "));
  return items;
}

} // namespace

// The shortcuts named in these labels have to be kept in step with MainMenuAccelerators by hand,
// as nothing here checks them. For example, "Cu&t\tCtrl+X" carries id 32, and the accelerator
// table has Ctrl+X for 32 as well. The reverse need not hold: the keys '-', '+' and '0' send 108,
// 109 and 110, which have no item in this menu.
const TMenuTemplate& MainMenu() {
  static const TMenuTemplate menu = {
      MenuPopup("&File", {C(1, "&New...\tCtrl+N"), C(2, "&Open...\tCtrl+O"), S(), C(3, "&Save\tCtrl+S"),
                          C(4, "Save &As..."), C(5, "Save A&ll"), C(6, "&Revert"), C(7, "&Close"), S(),
                          C(8, "&Import..."), C(9, "&Export..."), S(), C(10, "In&fo..."), S(), C(11, "&Print..."), S(),
                          MenuPopup("&History", History()), S(), C(13, "E&xit")}),
      MenuPopup("&Edit", {C(40, "&Undo\tCtrl+Z"), C(41, "&Redo\tCtrl+Y"), S(), C(32, "Cu&t\tCtrl+X"),
                          C(33, "&Copy\tCtrl+C"), C(34, "&Paste\tCtrl+V"), C(35, "C&lear\tCtrl+Del"),
                          C(39, "S&election...\tCtrl+E"), S(), C(113, "&Beam\tCtrl+B"), C(115, "&Triplet\tCtrl+T"), S(),
                          C(38, "&Goto...\tCtrl+G"), S(), C(37, "&Lyrics...\tCtrl+L")}),
      MenuPopup("&View", {C(48, "Zoom &In\tAlt+Plus"), C(49, "Zoom &Out\tAlt+Hyphen"), C(50, "&Zoom...\tAlt+Equal"),
                          S(), C(32040, "&Status Bar"), C(20304, "&Toolbars...")}),
      MenuPopup("&Insert", {C(128, "&Note\tEnter"),
                            C(129, "&Rest\tSpacebar"),
                            C(130, "&Chord Member\tCtrl+Enter"),
                            C(131, "&Bar Line\tTab"),
                            S(),
                            C(144, "&Bar Line (Decorated)...\tB,b"),
                            C(145, "&Clef...\tC,c"),
                            C(149, "&Dynamic...\tD,d"),
                            C(155, "D&ynamic Variance...\tY,y"),
                            C(152, "&Flow Direction...\tF, f"),
                            C(146, "&Key Signature...\tK,k"),
                            C(154, "&Performance Style...\tP,p"),
                            C(151, "&Special Ending...\tS,s"),
                            C(150, "S&ustain Pedal...\tU,u"),
                            C(148, "&Tempo...\tT,t"),
                            C(153, "T&empo Variance...\tE, e"),
                            C(156, "Te&xt...\tX,x"),
                            C(147, "Time Si&gnature...\tG,g"),
                            S(),
                            C(157, "&Instrument Patch...\tI,i"),
                            C(158, "Mu&lti-point Controller...\tL,l")}),
      MenuPopup("&Notes", {C(101, "&Whole\t   #1"),      C(102, "&Half\t   #2"),
                           C(103, "&Quarter\t   #3"),    C(104, "&Eighth\t   #4"),
                           C(105, "&Sixteenth\t   #5"),  C(106, "&Thirty-second\t   #6"),
                           C(107, "&Sixty-fourth"),      S(),
                           C(96, "&Natural\t   #7"),     C(98, "&Flat\t   #8"),
                           C(97, "&Sharp\t   #9"),       C(99, "Double &Sharp"),
                           C(100, "Double &Flat"),       S(),
                           C(116, "&Accent\tCtrl+A"),    C(119, "&Dotted\tPeriod"),
                           C(120, "&Double-Dotted"),     C(114, "&Slur\tCtrl+U"),
                           C(117, "&Staccato\tComma"),   C(118, "&Tenuto\tUnderscore"),
                           C(121, "&Tied\tSlash"),       S(),
                           C(111, "Stem &Up\tShift+Up"), C(112, "Stem &Down\tShift+Dn")}),
      MenuPopup("&Tools", {C(64, "&Score Builder..."), S(), C(80, "&Play\tF5"), C(81, "S&top\tF6"), S(),
                           C(65, "&Automatic Beam"), C(66, "T&ranspose Staff..."), C(67, "&Force Accidentals"), S(),
                           C(69, "A&udit Score\tF9"), C(68, "Au&dit Staff\tCtrl+F9"), S(), C(70, "Audit &Bar Lines"),
                           C(71, "Audit A&ccidentals"), C(72, "Audit &Note Stems"), S(), C(36, "&Options...")}),
      MenuPopup("&Window",
                {C(24361, "&Cascade"), C(24363, "&Tile"), C(24364, "Arrange &Icons"), C(24365, "Close &All")}),
      MenuPopup("&Help", {C(192, "&Contents\tF1"), C(203, "&Search for Help on..."), S(), C(195, "&Getting Started"),
                          C(193, "C&ommand Reference"), C(206, "&Keyboard Reference"), S(), C(196, "S&upport"), S(),
                          C(205, "&About...")}),
  };
  return menu;
}

// The popups have empty titles and are told apart by position, so a new one belongs at the end and
// the present order has to stay. Their commands reuse ids of the main menu, so an item here stands
// for the same command as its counterpart there, even where the label or its marked letter
// differs: 114 is "&Slur" in the bar and "Sl&ur" here.
const TMenuTemplate& DynamicMenus() {
  static const TMenuTemplate menus = {
      MenuPopup("", {C(64, "&Score Builder..."), S(), C(36, "&Options...")}),
      MenuPopup("", {C(128, "Note\tEnter"), C(129, "Rest\tSpacebar"), C(130, "Chord Member\tCtrl+Enter"),
                     C(131, "Bar Line\tTab"), S(), C(34, "&Paste\tCtrl+V"), S(),
                     MenuPopup("&Midi Control", {C(157, "&Instrument Patch..."), C(158, "Mu&lti-point Controller...")}),
                     MenuPopup("&Notation",
                               {C(144, "&Bar Line (Decorated)..."), C(145, "&Clef..."), C(149, "&Dynamic..."),
                                C(155, "D&ynamic Variance..."), C(152, "&Flow Direction..."),
                                C(146, "&Key Signature..."), C(154, "&Performance Style..."),
                                C(151, "&Special Ending..."), C(150, "S&ustain Pedal..."), C(148, "&Tempo..."),
                                C(153, "T&empo Variance..."), C(156, "Te&xt..."), C(147, "Time Si&gnature...")})}),
      MenuPopup("", {C(32, "Cu&t"), C(33, "&Copy"), C(35, "C&lear"), C(39, "S&election..."), S(), C(113, "&Beam"),
                     C(115, "&Triplet"), S(), C(116, "&Accent"), C(119, "&Dotted"), C(120, "&Double-Dotted"),
                     C(114, "Sl&ur"), C(117, "&Staccato"), C(118, "&Tenuto"), C(121, "T&ied"), S(), C(111, "Stem U&p"),
                     C(112, "Stem Dow&n")}),
  };
  return menus;
}

// Unlike the other two templates, this one holds its items directly, with no popup around them. It
// opens with a separator because it follows other entries, which the line sets apart from the
// Toolbars command.
const TMenuTemplate& ToolbarContextMenu() {
  static const TMenuTemplate menu = {S(), C(20304, "&Toolbars...")};
  return menu;
}
