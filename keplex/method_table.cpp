#include "keplex/method_table.h"

namespace keplex {

// The header comments, then one line per method; the method index is the
// line's number among the method lines, from 0.
const char kMethodTable[] =
    "modlet KpExport\n"
    "--Keplex export modlet, version 1.0.6.3, 1999-07-14\n"
    "--This software is based in part on the work of the Independent JPEG Group.\n"
    "--\n"
    "new object me\n"
    "kpexExportMedia object me, any sourceMember, string containingFolder, string relativeFileName, string userMessage\n"
    "kpexLinkMedia object me, any sourceMember, string containingFolder, string relativeFileName, string userMessage\n"
    "kpexExportJpegOptions object me, integer quality, integer optimize\n"
    "kpexExportBMPOptions object me, integer bitDepth, any paletteRef, integer dither, integer compress\n"
    "kpexExportTextOptions object me, symbol linefeedTranslation\n"
    "kpexLastKemError object me\n"
    "kpexLastOSError object me\n"
    "* kpexLastGlobalKemError\n"
    "* kpexLastGlobalOSError\n"
    "kpexLastExportJpegError object me\n"
    "kpexUseSharedChild object me\n"
    "kpexShareChild object me\n"
    "* kpexHub *\n";

}  // namespace keplex
