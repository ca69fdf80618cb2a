/* Numbers of the plug-in's resources: dialog templates (IDD_), their
   controls (IDC_<panel>_<what>), menus (IDM_), menu and button commands
   (ID_) and icons (IDI_). Shared by the resource script and the C++ code,
   so plain #defines only.

   A number may stand for different controls in different dialogs; each
   dialog then has its own name for it with the same value. */
#ifndef RIGVANE_RESOURCES_IDS_H
#define RIGVANE_RESOURCES_IDS_H

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

/* ---- Dialog templates ---- */
#define IDD_COMMAND             101  /* command panel */
#define IDD_TRACK               102  /* timeline (no controls of its own) */
#define IDD_OBJWEIT             104  /* weight panel */
#define IDD_MTLOPTION           105  /* material option dialog */
#define IDD_DEBUG               106  /* debug log panel */
#define IDD_BONEPROP            107  /* bone property dialog */
#define IDD_MOTBONEPROP         108  /* bone motion dialog */
#define IDD_BONELIST            109  /* bone list */
#define IDD_OPTION              111  /* option dialog */
#define IDD_BONEALIGN           191  /* alignment dialog */
#define IDD_SELECT              192  /* select tool panel */
#define IDD_MOVE                193  /* move tool panel */
#define IDD_MAKE                194  /* make tool panel */
#define IDD_OBJOPTION           195  /* object option dialog */
#define IDD_BONELISTONE         196  /* bone list row (child) */
#define IDD_MOTLIST             198  /* motion list */
#define IDD_OBJMORPHONE_BASE    203  /* morph panel row of the base shape (child) */
#define IDD_OBJWEITONE          204  /* weight panel row (child) */
#define IDD_TRACKCOMMAND        212  /* timeline command strip (child) */
#define IDD_OBJMORPH            214  /* morph panel */
#define IDD_OBJMORPHONE_TARGET  215  /* morph panel row of a target (child) */
#define IDD_MORPHTARGETPROP     216  /* morph target dialog */
#define IDD_MOTPROP             217  /* motion property dialog */
#define IDD_VERSION             218  /* version dialog */
#define IDD_OBJWEITPROP         219  /* weight group property dialog */
#define IDD_WEITPEN             220  /* weight pen panel */
#define IDD_WEITPALONE          223  /* weight palette row (child) */
#define IDD_OBJLIST             224  /* object list */
#define IDD_OBJLISTONE          225  /* object list row (child) */
#define IDD_GLTFSAVE            226  /* the glTF save dialog's scale (child of the system's dialog) */

/* ---- Menus (each holds one popup) ---- */
#define IDM_TRACK               115  /* timeline "他" */
#define IDM_BONE_EDIT           116  /* bone list "編集" */
#define IDM_BONE_SELECT         117  /* bone list "選択" */
#define IDM_BONE_VIEW           118  /* bone list "表示" */
#define IDM_BONE_OTHER          119  /* bone list "その他" */
#define IDM_MORPH               121  /* morph panel "他" */
#define IDM_MOTION              122  /* motion list "他" */
#define IDM_OBJWEIT             123  /* weight panel "他" */
#define IDM_COMMAND             124  /* command panel "その他" */
#define IDM_WEITPEN             125  /* weight pen panel "他" */
#define IDM_OBJLIST             126  /* object list "他" */
#define IDM_BONELIST_ROW        127  /* context menu of a bone list row */

/* ---- Icons ---- */
#define IDI_PLUGIN              117  /* the plug-in's own icon (version dialog) */
#define IDI_TREE_OPEN           119  /* open/close box of an expanded bone */
#define IDI_SHOWN               123  /* visibility box: shown */
#define IDI_EDITABLE            124  /* lock box: editable */
#define IDI_TREE_CLOSED         125  /* open/close box of a collapsed bone */

/* ---- Commands of the menus ---- */
/* menu 115, timeline (40018 and 40020 are also buttons of the command strip) */
#define ID_KEY_SELECT_ALL               40018
#define ID_KEY_SELECT_NONE              40019
#define ID_KEY_SELECT_INVERT            40051
#define ID_KEY_CREATE                   40020
#define ID_KEY_DELETE                   40021
#define ID_KEY_COPY                     40022
#define ID_KEY_PASTE                    40023
#define ID_KEY_CUT                      40036
#define ID_MOTION_RESET                 40012  /* also in menu 122 */
/* menu 116, bone editing */
#define ID_BONE_COPY                    40005
#define ID_BONE_CUT                     40025
#define ID_BONE_PASTE                   40024
#define ID_BONE_PASTE_MIRRORED          40052
#define ID_BONE_DELETE                  40035
#define ID_BONE_ALIGN                   40026
#define ID_BONE_DELETE_ALL              40006
/* menu 117, bone selection */
#define ID_BONE_SELECT_ALL              40009
#define ID_BONE_SELECT_NONE             40011
#define ID_BONE_SELECT_INVERT           40010
#define ID_BONE_SELECT_CHILDREN         40033
#define ID_BONE_CLEAR_CURRENT           40027  /* same number as ID_OPTIONS of menu 124 */
#define ID_BONE_CLEAR_IK_STOPS          40064
/* menu 118, bone display */
#define ID_BONE_OPEN_ALL                40007
#define ID_BONE_CLOSE_ALL               40008
#define ID_BONE_SHOW_ALL                40031
#define ID_BONE_HIDE_ALL                40032
#define ID_BONE_SHOW_INVERT             40055
#define ID_BONE_ALLOW_EDIT_ALL          40053
#define ID_BONE_FORBID_EDIT_ALL         40054
#define ID_BONE_EDIT_INVERT             40056
/* menu 119, bone other */
#define ID_BONE_IMPORT                  40037
#define ID_BONE_EXPORT                  40038
/* menu 121, morph */
#define ID_MORPH_DUPLICATE              40040
/* menu 122, motion */
#define ID_MOTION_DUPLICATE             40003
#define ID_MOTION_LOAD_BVH              40004
#define ID_MOTION_IMPORT                40039
#define ID_MOTION_EXPORT                40041
#define ID_MOTION_EXPORT_GLTF           40070
/* menus 123 and 126, automatic weights */
#define ID_WEIGHT_AUTO                  40042
/* menu 125, weight pen */
#define ID_WEIGHT_NORMALIZE             40043
#define ID_WEIGHT_CLEAR_ALL             40044
#define ID_WEIGHT_CLEAR_CURRENT         40045
#define ID_WEIGHT_FILL                  40046
/* menu 126, objects */
#define ID_OBJ_SHOW_ALL                 40057
#define ID_OBJ_HIDE_ALL                 40058
#define ID_OBJ_SHOW_INVERT              40059
#define ID_OBJ_ALLOW_EDIT_ALL           40060
#define ID_OBJ_FORBID_EDIT_ALL          40061
#define ID_OBJ_EDIT_INVERT              40062
#define ID_OBJ_CLEAR_ALL_WEIGHTS        40063
/* menu 127, bone list row: re-parent the selected bones to the row's bone */
#define ID_REPARENT_CHILD_KEEP_LEVEL    40066
#define ID_REPARENT_SIBLING_KEEP_LEVEL  40067
#define ID_REPARENT_CHILD               40068
#define ID_REPARENT_SIBLING             40069
/* menu 124, command panel */
#define ID_OPTIONS                      40027  /* same number as ID_BONE_CLEAR_CURRENT of menu 117 */
#define ID_FREEZE                       40028
#define ID_MATERIAL_SETTINGS            40030
#define ID_OPEN_HELP                    40016
#define ID_VERSION_INFO                 40034
#define ID_TOGGLE_ENABLED               40065

/* ---- 101 command panel ---- */
#define IDC_COMMAND_GROUP_MODE          1061
#define IDC_COMMAND_MODE_SELECT         1002
#define IDC_COMMAND_MODE_MOVE           1003
#define IDC_COMMAND_MODE_MAKE           1047
#define IDC_COMMAND_MODE_MOTION         1011
#define IDC_COMMAND_MODE_WEIGHT         1005
#define IDC_COMMAND_MODE_MORPH          1006
#define IDC_COMMAND_GROUP_DISPLAY       1062
#define IDC_COMMAND_SHOW_BONES          1051
#define IDC_COMMAND_SHOW_UNDEFORMED     1052
#define IDC_COMMAND_SHOW_SELECTED_FACES 1054
#define IDC_COMMAND_OTHER               1039

/* ---- 212 timeline command strip ---- */
#define IDC_TRACKCOMMAND_PLAY           1371
#define IDC_TRACKCOMMAND_STOP           1372
#define IDC_TRACKCOMMAND_PAUSE          1373
#define IDC_TRACKCOMMAND_BACK10         1374
#define IDC_TRACKCOMMAND_BACK1          1375
#define IDC_TRACKCOMMAND_FORWARD1       1376
#define IDC_TRACKCOMMAND_FORWARD10      1377
#define IDC_TRACKCOMMAND_FRAME          1378
#define IDC_TRACKCOMMAND_END_FRAME      1386
#define IDC_TRACKCOMMAND_ZOOM           1044
#define IDC_TRACKCOMMAND_ADD            40020  /* sends ID_KEY_CREATE */
#define IDC_TRACKCOMMAND_OTHER          1383
#define IDC_TRACKCOMMAND_SELECT_ALL     40018  /* sends ID_KEY_SELECT_ALL */

/* ---- 109 bone list ---- */
#define IDC_BONELIST_EDIT               1413
#define IDC_BONELIST_SELECT             1414
#define IDC_BONELIST_VIEW               1415
#define IDC_BONELIST_SETTINGS           1411
#define IDC_BONELIST_OTHER              1410
#define IDC_BONELIST_AREA               1052

/* ---- 196 bone list row ---- */
#define IDC_BONELISTONE_OPEN            1023
#define IDC_BONELISTONE_SHOWN           1041
#define IDC_BONELISTONE_LOCK            1042

/* ---- 107 bone property dialog ---- */
#define IDC_BONEPROP_NAME               1133
#define IDC_BONEPROP_ID_LABEL           1015
#define IDC_BONEPROP_ID                 1013
#define IDC_BONEPROP_PIVOT_LOCK         1214
#define IDC_BONEPROP_PIVOT_X            1123
#define IDC_BONEPROP_PIVOT_Y            1124
#define IDC_BONEPROP_PIVOT_Z            1125
#define IDC_BONEPROP_TARGET_LOCK        1215
#define IDC_BONEPROP_TARGET_X           1126
#define IDC_BONEPROP_TARGET_Y           1127
#define IDC_BONEPROP_TARGET_Z           1128
#define IDC_BONEPROP_ROLL_LOCK          1216
#define IDC_BONEPROP_ROLL_X             1129
#define IDC_BONEPROP_ROLL_Y             1130
#define IDC_BONEPROP_ROLL_Z             1131
#define IDC_BONEPROP_SHOWN              1184
#define IDC_BONEPROP_CONNECT            1050
#define IDC_BONEPROP_IK_STOP            1051
#define IDC_BONEPROP_IK_TARGET          1055
#define IDC_BONEPROP_RANGE_LABEL        1016
#define IDC_BONEPROP_RANGE1             1132
#define IDC_BONEPROP_RANGE2             1134
#define IDC_BONEPROP_MOVE_ENABLED       1052
#define IDC_BONEPROP_ROTATE_ENABLED     1053
#define IDC_BONEPROP_SCALE_ENABLED      1054
#define IDC_BONEPROP_MIRROR_LABEL       1019
#define IDC_BONEPROP_MIRROR             1065

/* ---- 224 object list ---- */
#define IDC_OBJLIST_SETTINGS            1054
#define IDC_OBJLIST_OTHER               1055
#define IDC_OBJLIST_AREA                1056

/* ---- 225 object list row ---- */
#define IDC_OBJLISTONE_SHOWN            1057
#define IDC_OBJLISTONE_LOCK             1058

/* ---- 104 weight panel ---- */
#define IDC_OBJWEIT_NAME                1009
#define IDC_OBJWEIT_NEW                 1174
#define IDC_OBJWEIT_DELETE              1176
#define IDC_OBJWEIT_SETTINGS            1184
#define IDC_OBJWEIT_OTHER               1186
#define IDC_OBJWEIT_AREA                1011

/* ---- 204 weight panel row ---- */
#define IDC_OBJWEITONE_COLOUR           1023
#define IDC_OBJWEITONE_SHOWN            1022
#define IDC_OBJWEITONE_LOCK             1140

/* ---- 219 weight group property dialog ---- */
#define IDC_OBJWEITPROP_ID_LABEL        1037
#define IDC_OBJWEITPROP_ID              1010
#define IDC_OBJWEITPROP_NAME            1050
#define IDC_OBJWEITPROP_SHOWN           1057
#define IDC_OBJWEITPROP_COLOUR          1083
#define IDC_OBJWEITPROP_COLOUR_LABEL    1020
#define IDC_OBJWEITPROP_BONE_LABEL      1019
#define IDC_OBJWEITPROP_BONE            1045
#define IDC_OBJWEITPROP_AUTO            1056
#define IDC_OBJWEITPROP_KIND_RANGE      1012
#define IDC_OBJWEITPROP_KIND_ANCHOR     1013

/* ---- 220 weight pen panel ---- */
#define IDC_WEITPEN_PEN0                1018
#define IDC_WEITPEN_PEN1                1023
#define IDC_WEITPEN_PEN2                1024
#define IDC_WEITPEN_PEN3                1025
#define IDC_WEITPEN_SIZE                1020
#define IDC_WEITPEN_WEIGHT              1021
#define IDC_WEITPEN_DEPTH               1022
#define IDC_WEITPEN_MODE_NORMAL         1015
#define IDC_WEITPEN_MODE_ADD            1016
#define IDC_WEITPEN_MODE_SUB            1017
#define IDC_WEITPEN_SINGLE              1035
#define IDC_WEITPEN_PALETTE             1036
#define IDC_WEITPEN_OTHER               1184
#define IDC_WEITPEN_PAL0                1027
#define IDC_WEITPEN_PAL1                1028
#define IDC_WEITPEN_PAL2                1029
#define IDC_WEITPEN_PAL3                1030
#define IDC_WEITPEN_PAL4                1031
#define IDC_WEITPEN_PAL5                1032
#define IDC_WEITPEN_PAL6                1033
#define IDC_WEITPEN_PAL7                1034
#define IDC_WEITPEN_SLOT_COLOUR         1084
#define IDC_WEITPEN_NEW                 1182
#define IDC_WEITPEN_DEL                 1183
#define IDC_WEITPEN_NORM                1181
#define IDC_WEITPEN_LIST_AREA           1286

/* ---- 223 weight palette row ---- */
#define IDC_WEITPALONE_COLOUR           1022
#define IDC_WEITPALONE_WEIGHT           1031

/* ---- 214 morph panel ---- */
#define IDC_OBJMORPH_NEW                1106
#define IDC_OBJMORPH_DELETE             1107
#define IDC_OBJMORPH_SETTINGS           1105
#define IDC_OBJMORPH_OTHER              1104
#define IDC_OBJMORPH_EDIT_BASE          1138  /* "現物" */
#define IDC_OBJMORPH_AREA               1286

/* ---- 215 morph panel row of a target ---- */
#define IDC_OBJMORPHONE_WEIGHT          1031

/* ---- 216 morph target dialog ---- */
#define IDC_MORPHTARGETPROP_NAME        1000
#define IDC_MORPHTARGETPROP_GROUP       1110

/* ---- 198 motion list ---- */
#define IDC_MOTLIST_NEW                 1121
#define IDC_MOTLIST_DELETE              1122
#define IDC_MOTLIST_SETTINGS            1124
#define IDC_MOTLIST_OTHER               1125
#define IDC_MOTLIST_LIST                1123

/* ---- 217 motion property dialog ---- */
#define IDC_MOTPROP_NAME                1159
#define IDC_MOTPROP_START               1032
#define IDC_MOTPROP_END                 1033
#define IDC_MOTPROP_RATE                1036
#define IDC_MOTPROP_LOOP                1051
#define IDC_MOTPROP_TARGET_BONE         1018

/* ---- 108 bone motion dialog ---- */
#define IDC_MOTBONEPROP_BONE_NAME       1017
#define IDC_MOTBONEPROP_FRAME           1018
#define IDC_MOTBONEPROP_RESET           1032
#define IDC_MOTBONEPROP_TRANS_X         1148
#define IDC_MOTBONEPROP_TRANS_Y         1149
#define IDC_MOTBONEPROP_TRANS_Z         1150
#define IDC_MOTBONEPROP_ROT_X           1151
#define IDC_MOTBONEPROP_ROT_Y           1152
#define IDC_MOTBONEPROP_ROT_Z           1153
#define IDC_MOTBONEPROP_ROT_W           1157
#define IDC_MOTBONEPROP_SCALE_X         1154
#define IDC_MOTBONEPROP_SCALE_Y         1155
#define IDC_MOTBONEPROP_SCALE_Z         1156

/* ---- 194 make tool panel ---- */
#define IDC_MAKE_CHILD                  1000
#define IDC_MAKE_SIBLING                1001

/* ---- 192 select tool panel ---- */
#define IDC_SELECT_CLICK                1043
#define IDC_SELECT_RANGE                1044
#define IDC_SELECT_MASK_PIVOT           1007
#define IDC_SELECT_MASK_TARGET          1008
#define IDC_SELECT_MASK_ROLL            1009
#define IDC_SELECT_MASK_BODY            1010

/* ---- 193 move tool panel ---- */
#define IDC_MOVE_TRANSLATE              1010
#define IDC_MOVE_ROTATE                 1011
#define IDC_MOVE_SCALE                  1012

/* ---- 191 alignment dialog ---- */
#define IDC_BONEALIGN_AXIS_X            1023
#define IDC_BONEALIGN_AXIS_Y            1024
#define IDC_BONEALIGN_AXIS_Z            1025
#define IDC_BONEALIGN_EXCLUDE_PIVOT     1026
#define IDC_BONEALIGN_EXCLUDE_TARGET    1027
#define IDC_BONEALIGN_EXCLUDE_ROLL      1028
#define IDC_BONEALIGN_X                 1029
#define IDC_BONEALIGN_Y                 1030
#define IDC_BONEALIGN_Z                 1031
#define IDC_BONEALIGN_USE_BONE          1053
#define IDC_BONEALIGN_BONE              1033

/* ---- 111 option dialog ---- */
#define IDC_OPTION_HELP_PATH            1149
#define IDC_OPTION_BROWSE               1006
#define IDC_OPTION_SHOW_DEBUG           1049

/* ---- 195 object option dialog ---- */
#define IDC_OBJOPTION_NAME              1060
#define IDC_OBJOPTION_USE_WEIGHT        1015
#define IDC_OBJOPTION_BONE              1059

/* ---- 105 material option dialog ---- */
#define IDC_MTLOPTION_NAME              1008

/* ---- 218 version dialog ---- */
#define IDC_VERSION_NOTE                1374

/* ---- 226 glTF save dialog's scale ---- */
#define IDC_GLTFSAVE_SCALE              1375

#endif
