/* Keplex's export dialogs: ids, captions, sizes (dialog units) and
   controls, written once in the form of sandbox/dialog_templates.h. The
   module's resource file expands them into DIALOGEX templates and the POSIX
   model of a dialog takes its texts from the same lists. The message
   (1006) stands first, the file name (1004) and the size line (1024) start
   empty, and the folder list is the drop-down list 1005. */
#ifndef KEPLEX_DIALOG_TEMPLATES_H
#define KEPLEX_DIALOG_TEMPLATES_H

/* The lists below write 1024 and 1022 as plain numbers, so a change here has to be made in each
   list as well. */
#define KPEX_ID_SIZE_LINE 1024
#define KPEX_ID_MORE_INFO 1022
/* 234 units of content between two margins of 7. */
#define KPEX_DLG_W 248

#define KPEX_DLG_REPLACE_OUTSIDE 1549
/* The buttons' bottom edge plus 5: 122 + 14 + 5 = 141. The same sum holds in all four dialogs, so
   moving the button row changes the height too. */
#define KPEX_DLG_REPLACE_OUTSIDE_H 141
#define KPEX_DLG_REPLACE_OUTSIDE_CAPTION "Replace file outside usual Corvane import folder?"
/* C is called once a control with kind, id, text, x, y, width and height, so the including file
   decides what a control becomes. Plain labels have id -1. Buttons 1 and 2 are Windows' IDOK and
   IDCANCEL, and the default button makes Enter mean Replace. The drop-down list's 80 units include
   its opened part, so they may reach over the rows below. */
#define KPEX_DLG_REPLACE_OUTSIDE_CONTROLS(C) \
  C(LTEXT, 1006, "This Corvane title is requesting to replace a file on your hard disk outside of the usual Corvane import folder, in this location:", 7, 7, 234, 26) \
  C(RTEXT, -1, "Filename:", 7, 39, 40, 8) \
  C(LTEXT, 1004, "", 52, 39, 189, 8) \
  C(RTEXT, -1, "Folder:", 7, 55, 40, 8) \
  C(DROPLIST, 1005, "", 52, 53, 189, 80) \
  C(LTEXT, -1, "This file may be uploaded to the Internet, and replacing it may affect other software on your machine. Click 'More info...' for details.", 7, 72, 234, 26) \
  C(LTEXT, -1, "This file already exists. Is it OK for Corvane to replace this file?", 7, 100, 234, 8) \
  C(LTEXT, 1024, "", 7, 110, 234, 8) \
  C(BUTTON, 1022, "More info...", 7, 122, 60, 14) \
  C(DEFBUTTON, 1, "Replace", 126, 122, 55, 14) \
  C(BUTTON, 2, "Cancel", 186, 122, 55, 14)

#define KPEX_DLG_CREATE_OUTSIDE 1550
/* Four less than the replace dialog: the warning is 22 high instead of 26, so the rows from the
   question down stand 4 higher. */
#define KPEX_DLG_CREATE_OUTSIDE_H 137
#define KPEX_DLG_CREATE_OUTSIDE_CAPTION "Create file outside the Corvane import folder?"
/* Ids and order match the other three lists, so code that fills in a dialog by id need not know
   which one is open. */
#define KPEX_DLG_CREATE_OUTSIDE_CONTROLS(C) \
  C(LTEXT, 1006, "This Corvane title is requesting to create a file on your hard disk outside the usual Corvane import folder, in this location:", 7, 7, 234, 26) \
  C(RTEXT, -1, "Filename:", 7, 39, 40, 8) \
  C(LTEXT, 1004, "", 52, 39, 189, 8) \
  C(RTEXT, -1, "Folder:", 7, 55, 40, 8) \
  C(DROPLIST, 1005, "", 52, 53, 189, 80) \
  C(LTEXT, -1, "This file may be uploaded to the Internet, and may affect the operation of other software on your machine. Click 'More info...' for details.", 7, 72, 234, 22) \
  C(LTEXT, -1, "This file does not currently exist. Is it OK to create this file?", 7, 96, 234, 8) \
  C(LTEXT, 1024, "", 7, 106, 234, 8) \
  C(BUTTON, 1022, "More info...", 7, 118, 60, 14) \
  C(DEFBUTTON, 1, "Create", 126, 118, 55, 14) \
  C(BUTTON, 2, "Cancel", 186, 118, 55, 14)

#define KPEX_DLG_REPLACE_WITHIN 1552
/* The warning's 36 units, 10 more than in the outside replace dialog, push the later rows down:
   the buttons stand at 132, and 132 + 14 + 5 = 151. */
#define KPEX_DLG_REPLACE_WITHIN_H 151
#define KPEX_DLG_REPLACE_WITHIN_CAPTION "Replace file within the usual Corvane folders?"
#define KPEX_DLG_REPLACE_WITHIN_CONTROLS(C) \
  C(LTEXT, 1006, "This Corvane title is requesting to replace a file on your hard disk within the usual Corvane folders, in this location:", 7, 7, 234, 26) \
  C(RTEXT, -1, "Filename:", 7, 39, 40, 8) \
  C(LTEXT, 1004, "", 52, 39, 189, 8) \
  C(RTEXT, -1, "Folder:", 7, 55, 40, 8) \
  C(DROPLIST, 1005, "", 52, 53, 189, 80) \
  C(LTEXT, -1, "This file may be uploaded to the Internet, and replacing it may affect other Corvane titles on your machine. Click 'More info...' for details.", 7, 72, 234, 36) \
  C(LTEXT, -1, "This file already exists. Is it OK for Corvane to replace this file?", 7, 110, 234, 8) \
  C(LTEXT, 1024, "", 7, 120, 234, 8) \
  C(BUTTON, 1022, "More info...", 7, 132, 60, 14) \
  C(DEFBUTTON, 1, "Replace", 126, 132, 55, 14) \
  C(BUTTON, 2, "Cancel", 186, 132, 55, 14)

#define KPEX_DLG_CREATE_WITHIN 1553
/* Here the warning ends at 72 + 28 = 100, the question follows at 102, and the buttons at 124 give
   124 + 14 + 5 = 143. */
#define KPEX_DLG_CREATE_WITHIN_H 143
#define KPEX_DLG_CREATE_WITHIN_CAPTION "Create file within the usual Corvane folders?"
/* A longer warning must still fit its 234 by 28 box or its end is cut off; a taller box moves the
   rows under it and the height. */
#define KPEX_DLG_CREATE_WITHIN_CONTROLS(C) \
  C(LTEXT, 1006, "This Corvane title is requesting to create a file on your hard disk within the usual Corvane  folders, in this location:", 7, 7, 234, 26) \
  C(RTEXT, -1, "Filename:", 7, 39, 40, 8) \
  C(LTEXT, 1004, "", 52, 39, 189, 8) \
  C(RTEXT, -1, "Folder:", 7, 55, 40, 8) \
  C(DROPLIST, 1005, "", 52, 53, 189, 80) \
  C(LTEXT, -1, "This file may be uploaded to the Internet, and may affect the operation of other Corvane titles on your machine. Click 'More info...' for details.", 7, 72, 234, 28) \
  C(LTEXT, -1, "This file does not currently exist. Is it OK to create this file?", 7, 102, 234, 8) \
  C(LTEXT, 1024, "", 7, 112, 234, 8) \
  C(BUTTON, 1022, "More info...", 7, 124, 60, 14) \
  C(DEFBUTTON, 1, "Create", 126, 124, 55, 14) \
  C(BUTTON, 2, "Cancel", 186, 124, 55, 14)

#endif /* KEPLEX_DIALOG_TEMPLATES_H */
