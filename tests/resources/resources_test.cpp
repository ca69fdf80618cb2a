// Checks the dialog templates, menus and icons inside the built plug-in file
// against the panels' tables: every control with its id, class, style,
// caption, position and size, every dialog's style, font and size, every
// menu item in order. The file is read as bytes, so the 32-bit plug-in is
// checked on a machine that cannot run it.
//
//   resources_test PATH/TO/Rigvane.dll [gtest flags]
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/resources/pe_resources.h"

namespace {

// Window, dialog and control styles (the values of the Windows headers).
const uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000;
const uint32_t WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_VSCROLL = 0x00200000;
const uint32_t WS_SYSMENU = 0x00080000, WS_THICKFRAME = 0x00040000;
const uint32_t WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000;
const uint32_t DS_MODALFRAME = 0x80, DS_SETFONT = 0x40, WS_EX_TOOLWINDOW = 0x80;
const uint32_t BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_AUTOCHECKBOX = 3, BS_GROUPBOX = 7;
const uint32_t BS_AUTORADIOBUTTON = 9, BS_PUSHLIKE = 0x1000;
const uint32_t ES_AUTOHSCROLL = 0x80;
const uint32_t SS_LEFT = 0, SS_ICON = 3, SS_BLACKFRAME = 7, SS_NOTIFY = 0x100, SS_SUNKEN = 0x1000;
const uint32_t CBS_DROPDOWN = 2, CBS_DROPDOWNLIST = 3, CBS_SORT = 0x100;
const uint32_t LBS_NOTIFY = 1;
// Menu flags as stored in a standard menu template.
const uint16_t MF_POPUP = 0x10, MF_END = 0x80;

// The control kinds the tables use; StyleOf turns each into the class name and style bits the
// template must hold, apart from WS_CHILD, WS_VISIBLE and the group bits MatchesItsTable adds.
enum Kind {
  kPush,            // push button
  kDefPush,         // default push button (OK)
  kPushRadio,       // automatic radio button, push-like
  kRadio,           // automatic radio button
  kPushCheck,       // automatic check box, push-like
  kCheck,           // automatic check box
  kGroupBox,
  kEdit,            // edit box; spinners are built around these at run time
  kLabel,           // static text
  kSunken,          // static, sunken: a value shown read-only
  kBox,             // static black frame the user clicks: icon boxes, swatches, list areas
  kFrame,           // static black frame nobody clicks
  kDropList,        // combo box, drop-down list
  kSortedDropDown,  // combo box, drop-down with edit field, CBS_SORT
  kListBox,         // list box, notify, vertical scroll
  kIcon,            // static showing an icon resource
};

struct KindStyle {
  const char* window_class;
  uint32_t style;
};

// Push buttons, check boxes, edits, combo boxes and list boxes carry WS_TABSTOP here, while radio
// buttons get it only as the first of a group, through MatchesItsTable; labels carry WS_GROUP,
// which ends any radio group before them.
KindStyle StyleOf(Kind kind) {
  switch (kind) {
    case kPush: return {"Button", BS_PUSHBUTTON | WS_TABSTOP};
    case kDefPush: return {"Button", BS_DEFPUSHBUTTON | WS_TABSTOP};
    case kPushRadio: return {"Button", BS_AUTORADIOBUTTON | BS_PUSHLIKE};
    case kRadio: return {"Button", BS_AUTORADIOBUTTON};
    case kPushCheck: return {"Button", BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP};
    case kCheck: return {"Button", BS_AUTOCHECKBOX | WS_TABSTOP};
    case kGroupBox: return {"Button", BS_GROUPBOX};
    case kEdit: return {"Edit", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP};
    case kLabel: return {"Static", SS_LEFT | WS_GROUP};
    case kSunken: return {"Static", SS_SUNKEN};
    case kBox: return {"Static", SS_BLACKFRAME | SS_NOTIFY};
    case kFrame: return {"Static", SS_BLACKFRAME};
    case kDropList: return {"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP};
    case kSortedDropDown: return {"ComboBox", CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP};
    case kListBox: return {"ListBox", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP};
    case kIcon: return {"Static", SS_ICON};
  }
  // Reached only for a value outside the enum; the class "?" then matches no decoded control.
  return {"?", 0};
}

// The id of controls the code never addresses; many labels share it, and it is compared as -1 with
// the decoded id.
const int kNoId = -1;
// The standard ids of the OK and Cancel buttons.
const int IDOK = 1, IDCANCEL = 2;

// One expected control; it is compared field by field with the decoded item at the same index, so
// table order must be template order.
struct Control {
  int id;
  Kind kind;
  const char* text;  // "#117" for an icon resource number
  int x, y, cx, cy;
};

// One expected dialog template; cx and cy are its size, while x and y are expected to be 0 for
// every template.
struct Template {
  int id;
  uint32_t style;
  uint32_t ex_style;
  const char* title;
  int cx, cy;
  std::vector<Control> controls;
  // Automatic radio groups, each in template order.
  std::vector<std::vector<int>> radio_groups;
};

// Lets gtest print a parameter as its template id instead of as raw bytes.
void PrintTo(const Template& t, std::ostream* os) { *os << "template " << t.id; }

// Frame styles of the templates: fixed and sizable tool windows, a modal dialog with a system
// menu, and a child form placed in another window. Each includes DS_SETFONT; without it the
// decoder reads no font and the font checks fail.
const uint32_t kFixedTool = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
const uint32_t kSizableTool = WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT;
const uint32_t kModalSysMenu = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
const uint32_t kChild = WS_CHILD | DS_SETFONT;
// The extended style of floating panels; templates with 0 have no extended style.
const uint32_t kTool = WS_EX_TOOLWINDOW;
// A part of a system dialog (the glTF save dialog's scale).
const uint32_t kDialogPart = kChild | 0x400 /* DS_CONTROL */ | 0x4 /* DS_3DLOOK */ | 0x04000000 /* WS_CLIPSIBLINGS */;

// Every dialog template the plug-in must hold, keyed by resource id, with controls in template
// order. HoldsExactlyTheListedTemplatesAndMenus also requires that no other dialog exists, and a
// template with no controls, such as 102, must decode to zero items.
std::vector<Template> Templates() {
  return {
      // command panel
      {101, kFixedTool, kTool, "ボーンコマンド", 67, 101,
       {{1061, kGroupBox, "コマンド", 0, 0, 65, 50},
        {1002, kPushRadio, "選択", 4, 10, 29, 11},
        {1003, kPushRadio, "移動", 33, 10, 29, 11},
        {1047, kPushRadio, "作成", 4, 21, 29, 11},
        {1011, kPushRadio, "モーション", 33, 21, 29, 11},
        {1005, kPushRadio, "ウェイト", 4, 33, 29, 11},
        {1006, kPushRadio, "モーフ", 33, 33, 29, 11},
        {1062, kGroupBox, "表示", 0, 52, 65, 36},
        {1051, kPushCheck, "ボーン", 4, 61, 29, 11},
        {1052, kPushCheck, "元OBJ", 33, 61, 29, 11},
        {1054, kPushCheck, "選択面", 4, 73, 29, 11},
        {1039, kPush, "その他", 11, 90, 43, 11}},
       {{1002, 1003, 1047, 1011, 1005, 1006}}},
      // timeline panel and its command strip
      {102, kSizableTool, kTool, "トラック", 282, 33, {}, {}},
      {212, kChild, 0, "", 95, 33,
       {{1371, kPush, "▲", 1, 18, 11, 13},
        {1372, kPush, "■", 12, 18, 11, 13},
        {1373, kPush, "∥", 23, 18, 11, 13},
        {1374, kPush, "<<", 34, 18, 11, 13},
        {1375, kPush, "<", 45, 18, 11, 13},
        {1376, kPush, ">", 56, 18, 11, 13},
        {1377, kPush, ">>", 66, 18, 11, 13},
        {1378, kEdit, "", 1, 0, 25, 14},
        {1386, kSunken, "", 29, 1, 18, 12},
        {1044, kDropList, "", 48, 0, 30, 116},
        {40020, kPush, "Add", 79, 0, 15, 12},
        {1383, kPush, "他", 79, 11, 15, 12},
        {40018, kPush, "全", 79, 21, 15, 12}},
       {}},
      // bone list and its row
      {109, kSizableTool, kTool, "ボーンリスト", 86, 167,
       {{1413, kPush, "編集", 0, 0, 24, 12},
        {1414, kPush, "選択", 24, 0, 24, 12},
        {1415, kPush, "表示", 48, 0, 24, 12},
        {1411, kPush, "設定", 24, 12, 24, 12},
        {1410, kPush, "その他", 48, 12, 24, 12},
        {1052, kBox, "", 0, 25, 85, 141}},
       {}},
      {196, kChild, 0, "", 72, 13,
       {{1023, kBox, "", 0, 2, 6, 8}, {1041, kBox, "", 8, 0, 9, 12}, {1042, kBox, "", 18, 0, 9, 12}},
       {}},
      // bone property dialog
      {107, kFixedTool, kTool, "ボーンプロパティ", 99, 209,
       {{1133, kEdit, "", 0, 0, 53, 13},
        {1015, kLabel, "ID:", 56, 0, 8, 12},
        {1013, kSunken, "", 68, 0, 31, 12},
        {1214, kPushCheck, "pivot", 0, 15, 27, 12},
        {1123, kEdit, "", 0, 27, 33, 15},
        {1124, kEdit, "", 33, 27, 33, 15},
        {1125, kEdit, "", 66, 27, 33, 15},
        {1215, kPushCheck, "target", 0, 43, 26, 12},
        {1126, kEdit, "", 0, 57, 33, 15},
        {1127, kEdit, "", 33, 57, 33, 15},
        {1128, kEdit, "", 66, 57, 33, 15},
        {1216, kPushCheck, "roll", 0, 74, 26, 12},
        {1129, kEdit, "", 0, 87, 33, 15},
        {1130, kEdit, "", 33, 87, 33, 15},
        {1131, kEdit, "", 66, 87, 33, 15},
        {1184, kCheck, "表示", 0, 105, 47, 14},
        {1050, kCheck, "親にくっ付く", 52, 105, 47, 14},
        {1051, kCheck, "IKPivot", 0, 117, 47, 14},
        {1055, kCheck, "IKTarget", 52, 117, 47, 14},
        {1016, kLabel, "範囲", 0, 135, 21, 12},
        {1132, kEdit, "", 33, 133, 33, 15},
        {1134, kEdit, "", 66, 133, 33, 15},
        {1052, kCheck, "移動有効", 0, 150, 47, 14},
        {1053, kCheck, "回転有効", 52, 149, 47, 14},
        {1054, kCheck, "スケール有効", 0, 164, 52, 14},
        {1019, kLabel, "鏡面ボーン", 0, 179, 40, 10},
        {1065, kSortedDropDown, "", 43, 178, 56, 122},
        {IDOK, kDefPush, "OK", 6, 195, 39, 14},
        {IDCANCEL, kPush, "ｷｬﾝｾﾙ", 55, 195, 39, 14}},
       {}},
      // object list and its row
      {224, kSizableTool, kTool, "描画オブジェクト", 70, 111,
       {{1054, kPush, "設定", 0, 0, 20, 12}, {1055, kPush, "他", 19, 0, 20, 12}, {1056, kBox, "", 0, 15, 69, 96}},
       {}},
      {225, kChild, 0, "", 72, 13, {{1057, kBox, "", 0, 1, 10, 11}, {1058, kBox, "", 11, 1, 10, 11}}, {}},
      // weight panel, its row and the weight group dialog
      {104, kSizableTool, kTool, "頂点ウェイト", 82, 111,
       {{1009, kSunken, "", 0, 2, 60, 11},
        {1174, kPush, "新規", 1, 14, 20, 12},
        {1176, kPush, "削除", 21, 14, 20, 12},
        {1184, kPush, "設定", 41, 14, 20, 12},
        {1186, kPush, "他", 61, 14, 20, 12},
        {1011, kBox, "", 0, 27, 81, 84}},
       {}},
      {204, kChild, 0, "", 72, 13,
       {{1023, kBox, "", 0, 1, 10, 11}, {1022, kBox, "", 12, 1, 10, 11}, {1140, kBox, "", 23, 1, 10, 11}},
       {}},
      {219, kModalSysMenu, 0, "頂点ウェイトプロパティ", 87, 131,
       {{kNoId, kLabel, "名前:", 0, 0, 40, 10},
        {1037, kLabel, "ID", 42, 0, 8, 10},
        {1010, kSunken, "", 51, 0, 35, 11},
        {1050, kEdit, "", 0, 11, 86, 14},
        {1057, kCheck, "表示", 0, 30, 86, 10},
        {1083, kBox, "", 0, 45, 16, 13},
        {1020, kLabel, "色", 21, 47, 20, 10},
        {1019, kLabel, "ボーン", 0, 65, 28, 10},
        {1045, kDropList, "", 31, 63, 54, 53},
        {1056, kCheck, "自動計算", 0, 81, 86, 10},
        {1012, kRadio, "ボーン範囲", 0, 97, 44, 10},
        {1013, kRadio, "アンカー", 46, 98, 40, 10},
        {IDOK, kDefPush, "OK", 5, 117, 37, 14},
        {IDCANCEL, kPush, "ｷｬﾝｾﾙ", 45, 117, 37, 14}},
       {{1012, 1013}}},
      // weight pen panel and its palette row
      {220, kFixedTool, kTool, "ウェイトペン", 85, 203,
       {{1018, kPushRadio, "ペン0", 0, 0, 20, 12},
        {1023, kPushRadio, "ペン1", 21, 0, 20, 12},
        {1024, kPushRadio, "ペン2", 42, 0, 20, 12},
        {1025, kPushRadio, "ペン3", 64, 0, 20, 12},
        {kNoId, kLabel, "ペンサイズ", 0, 17, 44, 9},
        {1020, kEdit, "", 47, 14, 34, 14},
        {kNoId, kLabel, "ペンウェイト", 0, 32, 44, 9},
        {1021, kEdit, "", 47, 30, 34, 14},
        {kNoId, kLabel, "ペン深さ", 0, 47, 44, 9},
        {1022, kEdit, "", 47, 46, 34, 14},
        {1015, kPushRadio, "通常", 0, 63, 27, 12},
        {1016, kPushRadio, "ADD", 26, 63, 27, 12},
        {1017, kPushRadio, "SUB", 52, 63, 27, 12},
        {1035, kPushRadio, "単色", 0, 77, 27, 12},
        {1036, kPushRadio, "パレット", 28, 77, 27, 12},
        {1184, kPush, "他", 64, 77, 20, 12},
        {1027, kPushRadio, "Pal0", 0, 94, 20, 12},
        {1028, kPushRadio, "Pal1", 21, 94, 20, 12},
        {1029, kPushRadio, "Pal2", 42, 94, 20, 12},
        {1030, kPushRadio, "Pal3", 64, 94, 20, 12},
        {1031, kPushRadio, "Pal4", 0, 106, 20, 12},
        {1032, kPushRadio, "Pal5", 21, 106, 20, 12},
        {1033, kPushRadio, "Pal6", 42, 106, 20, 12},
        {1034, kPushRadio, "Pal7", 64, 106, 20, 12},
        {1084, kBox, "", 0, 120, 16, 13},
        {1182, kPush, "New", 28, 120, 17, 13},
        {1183, kPush, "Del", 47, 120, 17, 13},
        {1181, kPush, "Norm", 67, 120, 17, 13},
        {1286, kFrame, "", 0, 135, 84, 68}},
       {{1018, 1023, 1024, 1025},
        {1015, 1016, 1017},
        {1035, 1036},
        {1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034}}},
      {223, kChild, 0, "", 77, 13, {{1022, kBox, "", 0, 0, 9, 12}, {1031, kEdit, "", 50, 0, 26, 12}}, {}},
      // morph panel, its two rows and the target dialog
      {214, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT, kTool, "モーフ", 79, 125,
       {{1106, kPush, "新規", 0, 0, 18, 11},
        {1107, kPush, "削除", 18, 0, 18, 11},
        {1105, kPush, "設定", 37, 0, 18, 11},
        {1104, kPush, "他", 56, 0, 18, 11},
        {1138, kPushCheck, "現物", 56, 12, 18, 11},
        {1286, kBox, "", 0, 25, 79, 99}},
       {}},
      {203, kChild, 0, "", 66, 13, {}, {}},
      {215, kChild, 0, "", 66, 13, {{1031, kEdit, "", 36, 0, 29, 12}}, {}},
      {216, kModalSysMenu, kTool, "モーフターゲット", 91, 69,
       {{kNoId, kLabel, "名前:", 0, 1, 91, 12},
        {1000, kEdit, "", 1, 15, 89, 12},
        {kNoId, kLabel, "グループ", 0, 31, 59, 12},
        {1110, kEdit, "", 62, 30, 28, 14},
        {IDOK, kDefPush, "OK", 7, 49, 34, 14},
        {IDCANCEL, kPush, "ｷｬﾝｾﾙ", 51, 49, 34, 14}},
       {}},
      // motion list and the motion dialogs
      {198, kSizableTool, kTool, "モーションリスト", 78, 99,
       {{1121, kPush, "新規", 1, 0, 19, 11},
        {1122, kPush, "削除", 20, 0, 19, 11},
        {1124, kPush, "設定", 39, 0, 19, 11},
        {1125, kPush, "他", 58, 0, 19, 11},
        {1123, kListBox, "", 0, 13, 78, 86}},
       {}},
      {217, kModalSysMenu, kTool, "モーションプロパティ", 95, 129,
       {{kNoId, kLabel, "名前:", 0, 0, 94, 10},
        {1159, kEdit, "", 0, 11, 94, 14},
        {kNoId, kLabel, "開始フレーム", 0, 29, 59, 12},
        {1032, kEdit, "", 61, 28, 33, 14},
        {kNoId, kLabel, "終了フレーム", 0, 44, 59, 12},
        {1033, kEdit, "", 61, 43, 33, 14},
        {kNoId, kLabel, "再生レート", 0, 60, 59, 12},
        {1036, kEdit, "", 61, 59, 33, 14},
        {1051, kCheck, "ループ有効", 0, 78, 94, 10},
        {kNoId, kLabel, "ボーン", 0, 93, 38, 10},
        {1018, kDropList, "", 40, 91, 54, 53},
        {IDOK, kDefPush, "OK", 9, 113, 34, 14},
        {IDCANCEL, kPush, "ｷｬﾝｾﾙ", 53, 113, 34, 14}},
       {}},
      {108, kFixedTool, kTool, "ボーンモーション", 118, 121,
       {{1017, kSunken, "", 0, 0, 53, 11},
        {1018, kSunken, "", 54, 0, 35, 11},
        {1032, kPush, "リセット", 92, 0, 26, 11},
        {kNoId, kLabel, "Trans", 1, 13, 40, 10},
        {1148, kEdit, "", 0, 24, 29, 15},
        {1149, kEdit, "", 29, 24, 29, 15},
        {1150, kEdit, "", 58, 24, 29, 15},
        {kNoId, kLabel, "Rotate", 0, 41, 40, 10},
        {1151, kEdit, "", 0, 53, 29, 15},
        {1152, kEdit, "", 29, 53, 29, 15},
        {1153, kEdit, "", 58, 53, 29, 15},
        {1157, kEdit, "", 89, 53, 29, 15},
        {kNoId, kLabel, "Scale", 0, 71, 40, 10},
        {1154, kEdit, "", 0, 83, 29, 15},
        {1155, kEdit, "", 29, 83, 29, 15},
        {1156, kEdit, "", 58, 83, 29, 15},
        {IDOK, kDefPush, "OK", 5, 103, 50, 14},
        {IDCANCEL, kPush, "ｷｬﾝｾﾙ", 61, 103, 50, 14}},
       {}},
      // tool option panels and the alignment dialog
      {194, kFixedTool, kTool, "作成", 59, 29,
       {{1000, kPushRadio, "子供作成", 9, 0, 41, 11}, {1001, kPushRadio, "兄弟作成", 9, 14, 41, 11}},
       {{1000, 1001}}},
      {192, kFixedTool, kTool, "整列", 59, 113,
       {{kNoId, kGroupBox, "タイプ", 0, 0, 58, 39},
        {1043, kPushRadio, "選択", 8, 10, 44, 11},
        {1044, kPushRadio, "範囲", 8, 22, 44, 11},
        {kNoId, kGroupBox, "マスク", 0, 43, 58, 65},
        {1007, kPushCheck, "Pivot", 8, 54, 44, 11},
        {1008, kPushCheck, "Target", 8, 65, 44, 11},
        {1009, kPushCheck, "Roll", 8, 77, 44, 11},
        {1010, kPushCheck, "Body", 8, 89, 44, 11}},
       {{1043, 1044}}},
      {193, kFixedTool, kTool, "移動", 59, 59,
       {{kNoId, kGroupBox, "タイプ", 0, 0, 58, 49},
        {1010, kPushRadio, "平行", 7, 9, 45, 11},
        {1011, kPushRadio, "回転", 7, 21, 45, 11},
        {1012, kPushRadio, "スケール", 7, 33, 45, 11}},
       {{1010, 1011, 1012}}},
      {191, kFixedTool, kTool, "整列", 87, 143,
       {{1023, kPushRadio, "X軸", 1, 1, 22, 14},
        {1024, kPushRadio, "Y軸", 23, 1, 22, 14},
        {1025, kPushRadio, "Z軸", 45, 1, 22, 14},
        {1026, kPushCheck, "Pivot", 0, 22, 29, 12},
        {1027, kPushCheck, "Target", 29, 22, 29, 12},
        {1028, kPushCheck, "Roll", 57, 22, 29, 12},
        {kNoId, kLabel, "X", 33, 39, 16, 10},
        {1029, kEdit, "", 53, 39, 33, 15},
        {kNoId, kLabel, "Y", 33, 58, 16, 10},
        {1030, kEdit, "", 53, 57, 33, 15},
        {kNoId, kLabel, "Z", 33, 76, 16, 10},
        {1031, kEdit, "", 53, 75, 33, 15},
        {1053, kCheck, "ボーンを参照", 1, 95, 85, 10},
        {kNoId, kLabel, "ボーン", 6, 112, 24, 10},
        {1033, kDropList, "", 32, 110, 54, 53},
        {IDOK, kDefPush, "OK", 0, 129, 39, 14},
        {IDCANCEL, kPush, "ｷｬﾝｾﾙ", 47, 129, 39, 14}},
       {{1023, 1024, 1025}}},
      // option, object option, material option, version and debug panels
      {111, kModalSysMenu, 0, "オプション", 147, 85,
       {{kNoId, kLabel, "ヘルプパス:", 7, 7, 58, 10},
        {1149, kEdit, "", 8, 20, 120, 14},
        {1006, kPush, "...", 131, 20, 9, 13},
        {1049, kCheck, "デバッグウィンドウの表示", 7, 39, 88, 15},
        {IDOK, kDefPush, "OK", 21, 64, 50, 14},
        {IDCANCEL, kPush, "ｷｬﾝｾﾙ", 77, 64, 50, 14}},
       {}},
      {195, kFixedTool, kTool, "オブジェオプション", 87, 65,
       {{1060, kSunken, "", 1, 1, 85, 11},
        {1015, kCheck, "頂点ウェイトを使う", 0, 15, 75, 10},
        {kNoId, kLabel, "ボーン", 1, 31, 28, 10},
        {1059, kDropList, "", 32, 29, 54, 53},
        {IDOK, kDefPush, "OK", 5, 49, 37, 14},
        {IDCANCEL, kPush, "ｷｬﾝｾﾙ", 45, 49, 37, 14}},
       {}},
      {105, kFixedTool, kTool, "マテリアルオプション", 87, 87,
       {{1008, kSunken, "", 1, 1, 85, 11},
        {IDOK, kDefPush, "OK", 5, 73, 37, 14},
        {IDCANCEL, kPush, "ｷｬﾝｾﾙ", 45, 73, 37, 14}},
       {}},
      {218, kFixedTool, 0, "バージョン", 163, 49,
       {{kNoId, kIcon, "#117", 4, 4, 20, 20},
        {1374, kLabel, "Rigvane ver 0.01\nCopyright (C) Rigvane の開発者", 32, 5, 127, 20},
        {IDOK, kDefPush, "OK", 55, 32, 50, 14}},
       {}},
      {106, kSizableTool, kTool, "デバッグ", 86, 153, {}, {}},
      {226, kDialogPart, 0, "", 220, 22,
       {{kNoId, kLabel, "スケール(1単位のメートル):", 7, 6, 130, 10}, {1375, kEdit, "", 140, 4, 60, 13}},
       {}},
  };
}

// One expected menu: a single popup titled popup, whose items must appear in this order.
struct MenuSpec {
  int id;
  const char* popup;
  // (command id, text); {0, "-"} is a separator.
  std::vector<std::pair<int, const char*>> items;
};

void PrintTo(const MenuSpec& m, std::ostream* os) { *os << "menu " << m.id; }

// The tables' separator marker; a separator is checked as id 0 with empty text, not as the text
// "-".
const std::pair<int, const char*> kSeparator{0, "-"};

// Every menu resource the plug-in must hold. A command id may appear in several menus, as 40012,
// 40027 and 40042 do, since each menu is checked on its own.
std::vector<MenuSpec> Menus() {
  return {
      {115, "トラック",
       {{40018, "全てキー選択"}, {40019, "キーの選択解除"}, {40051, "キーの選択の反転"}, {40020, "キーの作成"},
        {40021, "キーの削除"}, {40022, "キーのコピー"}, {40023, "キーのペースト"}, {40036, "キーのカット"},
        {40012, "モーションリセット"}}},
      {116, "ボーン編集",
       {{40005, "ボーンコピー"}, {40025, "ボーン切り取り"}, {40024, "ボーン貼り付け"},
        {40052, "ボーン反転貼り付け"}, kSeparator, {40035, "削除"}, {40026, "整列"}, kSeparator,
        {40006, "全てのボーン削除"}}},
      {117, "ボーン選択",
       {{40009, "全て選択"}, {40011, "選択解除"}, {40010, "選択を反転"}, kSeparator, {40033, "子供まで選択"},
        kSeparator, {40027, "カレントボーンリセット"}, {40064, "IKストップのクリア"}}},
      {118, "ボーン表示",
       {{40007, "表示を開く"}, {40008, "表示を閉じる"}, kSeparator, {40031, "全てのボーンの表示"},
        {40032, "全てのボーンの非表示"}, {40055, "ボーンの表示の反転"}, kSeparator,
        {40053, "全てのボーンの編集許可"}, {40054, "全てのボーンの編集禁止"}, {40056, "ボーンの編集許可の反転"}}},
      {119, "ボーンその他", {{40037, "ボーンインポート"}, {40038, "ボーンエクスポート"}}},
      {121, "モーフ", {{40040, "複製"}}},
      {122, "モーション",
       {{40003, "モーション複製"}, {40012, "モーションのリセット"}, kSeparator, {40004, "BVH読み込み"},
        {40039, "モーションインポート"}, {40041, "モーションエクスポート"}, {40070, "glTF書き出し..."}}},
      {123, "頂点ウェイト", {{40042, "適用"}}},
      {124, "オプション",
       {{40027, "オプション"}, {40028, "フリーズ"}, {40030, "マテリアル設定"}, kSeparator, {40016, "ヘルプ"},
        {40034, "バージョン情報"}, kSeparator, {40065, "Rigvane許可"}}},
      {125, "ウェイトペン",
       {{40043, "正規化"}, {40044, "全てクリア"}, {40045, "カレントウェイトのクリア"}, {40046, "フィル"}}},
      {126, "オブジェクト",
       {{40057, "全てのオブジェクトの表示"}, {40058, "全てのオブジェクトの非表示"},
        {40059, "オブジェクト表示の反転"}, kSeparator, {40060, "全てのオブジェクトの編集許可"},
        {40061, "全てのオブジェクトの編集禁止"}, {40062, "オブジェクト編集許可の反転"}, kSeparator,
        {40042, "頂点ウェイト自動適用"}, {40063, "全オブジェクトの頂点ウェイトのクリア"}}},
      {127, "ボーンリスト",
       {{40066, "選択ボーンをレベルを保持したまま子供にする"}, {40067, "選択ボーンをレベルを保持した兄弟にする"},
        {40068, "選択ボーンを子供にする"}, {40069, "選択ボーンを兄弟にする"}}},
  };
}

// The icon group ids checked by IconResource; 117 is also the icon the version dialog (218) shows
// as "#117".
const int kIcons[] = {117, 119, 123, 124, 125};

// Set by main from the command line before any test runs; Plugin and the truncation test read the
// file through it.
std::string g_dll_path;

// The plug-in's resources, read once.
struct Loaded {
  // False when the file could not be opened or parsed, with error saying why.
  bool ok = false;
  std::string error;
  std::vector<pe::Resource> resources;

  // Linear search returning the first resource with that type and id; EachResourceHasOneLanguage
  // checks that there is no second one under another language.
  const pe::Resource* Find(uint32_t type, uint32_t id) const {
    for (const pe::Resource& r : resources)
      if (r.type == type && r.id == id) return &r;
    return nullptr;
  }
};

const Loaded& Plugin() {
  // A function-local static, so the file is read and parsed on the first call only and every later
  // test shares the result, failed or not.
  static Loaded loaded = [] {
    Loaded l;
    std::ifstream in(g_dll_path, std::ios::binary);
    if (!in) {
      l.error = "cannot open " + g_dll_path;
      return l;
    }
    // The extra parentheses keep this from being read as a function declaration; the whole file is
    // loaded into memory.
    pe::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    l.ok = pe::ReadResources(bytes, &l.resources, &l.error);
    return l;
  }();
  return loaded;
}

// Ordinals print as "#" and the number, matching how the tables write an icon control's caption
// such as "#117"; text names come back unchanged.
std::string TextOf(const pe::NameOrId& n) { return n.is_id ? "#" + std::to_string(n.id) : n.text; }

// The distinct ids of one type, so they compare with the tables as sets.
std::set<uint32_t> IdsOfType(uint32_t type) {
  std::set<uint32_t> ids;
  for (const pe::Resource& r : Plugin().resources)
    if (r.type == type) ids.insert(r.id);
  return ids;
}

// The other tests repeat the ok check and stop early on it; this one also requires at least one
// resource.
TEST(PluginResources, FileReadsAsPeWithResources) {
  ASSERT_TRUE(Plugin().ok) << Plugin().error;
  EXPECT_FALSE(Plugin().resources.empty());
}

// Both directions count: a template or menu in the file but not in a table fails as much as one in
// a table but not in the file.
TEST(PluginResources, HoldsExactlyTheListedTemplatesAndMenus) {
  ASSERT_TRUE(Plugin().ok) << Plugin().error;
  std::set<uint32_t> templates, menus;
  for (const Template& t : Templates()) templates.insert(t.id);
  for (const MenuSpec& m : Menus()) menus.insert(m.id);
  EXPECT_EQ(IdsOfType(pe::kDialog), templates);
  EXPECT_EQ(IdsOfType(pe::kMenu), menus);
}

// Counts resources per (type, id) over all types; more than one means several languages, and Find
// would then see only the first.
TEST(PluginResources, EachResourceHasOneLanguage) {
  ASSERT_TRUE(Plugin().ok) << Plugin().error;
  std::map<std::pair<uint32_t, uint32_t>, int> count;
  for (const pe::Resource& r : Plugin().resources) ++count[{r.type, r.id}];
  for (const auto& [key, n] : count) EXPECT_EQ(n, 1) << "type " << key.first << " id " << key.second;
}

// The readers run on whatever bytes they are given: every cut-off piece of
// a real template, menu, icon group and of the file's headers gives a clear
// failure or a result, never a read outside the bytes (the sanitizers check).
TEST(PluginResources, ReadersSurviveTruncatedInput) {
  ASSERT_TRUE(Plugin().ok) << Plugin().error;
  std::string error;
  for (const pe::Resource& r : Plugin().resources) {
    for (size_t n = 0; n < r.data.size(); ++n) {
      pe::Bytes cut(r.data.begin(), r.data.begin() + n);
      pe::Dialog dialog;
      std::vector<pe::MenuItem> menu;
      std::vector<pe::IconEntry> icons;
      if (r.type == pe::kDialog) {
        EXPECT_FALSE(pe::DecodeDialog(cut, &dialog, &error)) << "template " << r.id << " cut to " << n;
      } else if (r.type == pe::kMenu) {
        EXPECT_FALSE(pe::DecodeMenu(cut, &menu, &error)) << "menu " << r.id << " cut to " << n;
      } else if (r.type == pe::kGroupIcon) {
        EXPECT_FALSE(pe::DecodeGroupIcon(cut, &icons, &error)) << "icon " << r.id << " cut to " << n;
      }
    }
  }
  // Read again here because Plugin keeps only the resources, not the file.
  std::ifstream in(g_dll_path, std::ios::binary);
  pe::Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<pe::Resource> resources;
  // Prefixes of the file's first 4096 bytes, lengths 0, 7, 14 and so on, must each fail wherever
  // the cut falls; resources is reused, since ReadResources clears it on every call.
  for (size_t n = 0; n < 4096 && n < file.size(); n += 7) {
    pe::Bytes cut(file.begin(), file.begin() + n);
    EXPECT_FALSE(pe::ReadResources(cut, &resources, &error));
  }
}

// Runs each test below once per entry of Templates().
class DialogTemplate : public ::testing::TestWithParam<Template> {};

// Decodes the template with the table's id and compares it with the table: the dialog header and
// font first, then each control at the same index.
TEST_P(DialogTemplate, MatchesItsTable) {
  const Template& want = GetParam();
  ASSERT_TRUE(Plugin().ok) << Plugin().error;
  const pe::Resource* res = Plugin().Find(pe::kDialog, want.id);
  ASSERT_NE(res, nullptr) << "no dialog template " << want.id;
  pe::Dialog got;
  std::string error;
  ASSERT_TRUE(pe::DecodeDialog(res->data, &got, &error)) << error;

  // Every template is expected in the extended form, which is the only one that carries the font
  // weight, italic and charset checked below.
  EXPECT_TRUE(got.extended);
  EXPECT_EQ(got.style, want.style) << std::hex << "dialog style " << got.style << " expected " << want.style;
  EXPECT_EQ(got.ex_style, want.ex_style);
  EXPECT_EQ(got.title, want.title);
  EXPECT_EQ(got.x, 0);
  EXPECT_EQ(got.y, 0);
  EXPECT_EQ(got.cx, want.cx);
  EXPECT_EQ(got.cy, want.cy);
  // Both must be empty, neither an ordinal nor a text; the decoder gives that form for a leading
  // zero.
  EXPECT_FALSE(got.menu.is_id || !got.menu.text.empty()) << "a dialog menu";
  EXPECT_FALSE(got.window_class.is_id || !got.window_class.text.empty()) << "a private dialog class";
  // A 9-point font; the face and charset are compared as stored.
  EXPECT_EQ(got.point_size, 9);
  EXPECT_EQ(got.face, "ＭＳ Ｐゴシック");
  EXPECT_EQ(got.weight, 400);
  EXPECT_EQ(got.italic, 0);
  EXPECT_EQ(got.charset, 128);  // SHIFTJIS_CHARSET

  // Radio buttons that start a group, and the controls right after a group,
  // carry WS_GROUP (the first button also WS_TABSTOP).
  std::set<int> group_first, after_group;
  // group_first holds the id of each group's first button, after_group the index of the control
  // right after each group's last button. It is kept by index because that control is often a
  // label with kNoId, an id many labels share. E.g. in template 219 the group {1012, 1013} ends at
  // index 11, so index 12 (OK) must carry WS_GROUP.
  for (const auto& group : want.radio_groups) {
    group_first.insert(group.front());
    for (size_t i = 0; i < want.controls.size(); ++i)
      if (want.controls[i].id == group.back() && i + 1 < want.controls.size())
        after_group.insert(static_cast<int>(i + 1));
  }

  // The counts must match before both lists are indexed side by side.
  ASSERT_EQ(got.items.size(), want.controls.size()) << "control count";
  for (size_t i = 0; i < want.controls.size(); ++i) {
    const Control& c = want.controls[i];
    const pe::DialogItem& g = got.items[i];
    SCOPED_TRACE("template " + std::to_string(want.id) + ", control " + std::to_string(i) + " (id " +
                 std::to_string(c.id) + ")");
    KindStyle ks = StyleOf(c.kind);
    // Each control is a visible child plus its kind's bits and any group bits; the comparison is
    // exact, so any other bit fails it.
    uint32_t style = WS_CHILD | WS_VISIBLE | ks.style;
    if (group_first.count(c.id)) style |= WS_GROUP | WS_TABSTOP;
    if (after_group.count(static_cast<int>(i))) style |= WS_GROUP;
    EXPECT_EQ(g.id, c.id);
    // Predefined classes come back from the decoder as names, so they compare with StyleOf's text.
    EXPECT_EQ(TextOf(g.window_class), ks.window_class);
    EXPECT_EQ(g.style, style) << std::hex << "style " << g.style << " expected " << style;
    EXPECT_EQ(g.ex_style, 0u);
    // Titles stored as ordinals come out as "#" and the number, which is how the icon control's
    // "#117" is matched.
    EXPECT_EQ(TextOf(g.title), c.text);
    EXPECT_EQ(g.x, c.x);
    EXPECT_EQ(g.y, c.y);
    EXPECT_EQ(g.cx, c.cx);
    EXPECT_EQ(g.cy, c.cy);
    // No control carries creation data.
    EXPECT_EQ(g.extra_count, 0);
  }
}

// What the automatic radio buttons do with their group: from a button with
// WS_GROUP up to the next control with WS_GROUP. Each group must be exactly
// its own buttons, so that adjacent groups never uncheck each other.
TEST_P(DialogTemplate, RadioGroupsSpanExactlyTheirButtons) {
  const Template& want = GetParam();
  ASSERT_TRUE(Plugin().ok) << Plugin().error;
  const pe::Resource* res = Plugin().Find(pe::kDialog, want.id);
  ASSERT_NE(res, nullptr);
  pe::Dialog got;
  std::string error;
  ASSERT_TRUE(pe::DecodeDialog(res->data, &got, &error)) << error;
  for (const auto& group : want.radio_groups) {
    // Finds the decoded item with the group's first id, wherever it sits in the template.
    size_t start = 0;
    while (start < got.items.size() && got.items[start].id != group.front()) ++start;
    ASSERT_LT(start, got.items.size()) << "no button " << group.front();
    std::vector<int> members;
    for (size_t i = start; i < got.items.size(); ++i) {
      // The first member carries WS_GROUP itself, so the check starts from the item after it.
      if (i > start && (got.items[i].style & WS_GROUP)) break;
      members.push_back(got.items[i].id);
    }
    EXPECT_EQ(members, group) << "radio group starting at " << group.front();
  }
}

// Test names become IDD_ and the resource id, e.g. IDD_101.
INSTANTIATE_TEST_SUITE_P(Plugin, DialogTemplate, ::testing::ValuesIn(Templates()),
                         [](const ::testing::TestParamInfo<Template>& info) {
                           return "IDD_" + std::to_string(info.param.id);
                         });

// Runs once per entry of Menus(); names become IDM_ and the id.
class MenuResource : public ::testing::TestWithParam<MenuSpec> {};

// Compares the decoded menu with its table: one popup with the table's title, then its items in
// order.
TEST_P(MenuResource, MatchesItsTable) {
  const MenuSpec& want = GetParam();
  ASSERT_TRUE(Plugin().ok) << Plugin().error;
  const pe::Resource* res = Plugin().Find(pe::kMenu, want.id);
  ASSERT_NE(res, nullptr) << "no menu " << want.id;
  std::vector<pe::MenuItem> top;
  std::string error;
  ASSERT_TRUE(pe::DecodeMenu(res->data, &top, &error)) << error;
  // Each menu resource holds exactly one top-level item, a popup that is also the last, hence
  // MF_POPUP | MF_END.
  ASSERT_EQ(top.size(), 1u) << "one popup";
  EXPECT_EQ(top[0].flags, MF_POPUP | MF_END);
  EXPECT_EQ(top[0].text, want.popup);
  const auto& items = top[0].children;
  ASSERT_EQ(items.size(), want.items.size()) << "item count";
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE("menu " + std::to_string(want.id) + ", item " + std::to_string(i));
    // Only the last item carries MF_END; every other item must have no flag at all.
    bool last = i + 1 == items.size();
    // Nothing is greyed, checked or a popup in the resource; the panels
    // change item states when they show the menu.
    EXPECT_EQ(items[i].flags, last ? MF_END : 0);
    // The table writes a separator as "-"; in the resource it is an item with id 0 and empty text.
    if (std::string(want.items[i].second) == "-") {
      EXPECT_EQ(items[i].id, 0) << "separator";
      EXPECT_EQ(items[i].text, "") << "separator";
    } else {
      EXPECT_EQ(items[i].id, want.items[i].first);
      EXPECT_EQ(items[i].text, want.items[i].second);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Plugin, MenuResource, ::testing::ValuesIn(Menus()),
                         [](const ::testing::TestParamInfo<MenuSpec>& info) {
                           return "IDM_" + std::to_string(info.param.id);
                         });

// Parameterised by the icon group ids in kIcons.
class IconResource : public ::testing::TestWithParam<int> {};

// Each icon comes at 16 x 16 (the list rows' boxes) and 32 x 32 (the version
// dialog), 32 bits, each image a bitmap of the stated size.
TEST_P(IconResource, HasSmallAndLargeImages) {
  ASSERT_TRUE(Plugin().ok) << Plugin().error;
  // The icon group resource, whose entries name the image resources by id.
  const pe::Resource* group = Plugin().Find(pe::kGroupIcon, GetParam());
  ASSERT_NE(group, nullptr) << "no icon " << GetParam();
  std::vector<pe::IconEntry> entries;
  std::string error;
  ASSERT_TRUE(pe::DecodeGroupIcon(group->data, &entries, &error)) << error;
  std::set<int> sizes;
  for (const pe::IconEntry& e : entries) {
    // Only square images, at 32 bits per pixel.
    EXPECT_EQ(e.width, e.height);
    EXPECT_EQ(e.bit_count, 32);
    sizes.insert(e.width);
    // Each group entry names an image resource by id, which must exist in the file.
    const pe::Resource* image = Plugin().Find(pe::kIcon, e.icon_id);
    ASSERT_NE(image, nullptr) << "missing image " << e.icon_id;
    ASSERT_GE(image->data.size(), 40u);
    const uint8_t* h = image->data.data();
    // Reads a little-endian DWORD of the image header; the 40 bytes were checked just above.
    auto u32 = [h](int o) { return uint32_t(h[o]) | uint32_t(h[o + 1]) << 8 | uint32_t(h[o + 2]) << 16 | uint32_t(h[o + 3]) << 24; };
    EXPECT_EQ(u32(0), 40u);                                  // BITMAPINFOHEADER
    EXPECT_EQ(u32(4), static_cast<uint32_t>(e.width));       // width
    EXPECT_EQ(u32(8), static_cast<uint32_t>(2 * e.height));  // colour and mask
    // The AND mask has 1 bit per pixel with rows padded to 4 bytes, so a 16- or 32-pixel row needs
    // 4 bytes: a 16 x 16 image is 40 + 1024 + 64 = 1128 bytes and a 32 x 32 one 40 + 4096 + 128 =
    // 4264.
    size_t mask_stride = ((e.width + 31) / 32) * 4;
    EXPECT_EQ(image->data.size(), 40 + size_t(e.width) * e.height * 4 + mask_stride * e.height);
  }
  // Exactly the two sizes; a second image of the same size is not caught by the set.
  EXPECT_EQ(sizes, (std::set<int>{16, 32}));
}

// Names become IDI_ and the icon group id.
INSTANTIATE_TEST_SUITE_P(Plugin, IconResource, ::testing::ValuesIn(kIcons),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "IDI_" + std::to_string(info.param);
                         });

}  // namespace

// InitGoogleTest first removes the gtest flags it knows from argv, so what is left must be the
// program name and the file path; anything else exits with 2 before any test runs.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: resources_test PATH/TO/Rigvane.dll\n");
    return 2;
  }
  g_dll_path = argv[1];
  return RUN_ALL_TESTS();
}
