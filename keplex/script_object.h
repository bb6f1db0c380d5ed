// Keplex's scripting object: the instance record, the object behind it and
// its IKemHmXScript. Every method but "new" and the hub runs the media
// modules' first-use set-up first (sandbox/media_object.h).
#ifndef KEPLEX_SCRIPT_OBJECT_H
#define KEPLEX_SCRIPT_OBJECT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/interface_object.h"
#include "frame/kem_cast.h"
#include "frame/kem_desktop_agent.h"
#include "frame/kem_dialogs.h"
#include "frame/kem_player.h"
#include "frame/kem_script.h"
#include "frame/kem_values.h"
#include "keplex/writers.h"
#include "sandbox/allowance.h"
#include "sandbox/media_object.h"
#include "sandbox/media_path.h"
#include "sandbox/script_call.h"

namespace keplex {

// The method numbers of the method table.
enum KeplexMethod : int32_t {
  kMethodNew = 0,
  kMethodExportMedia,
  kMethodLinkMedia,
  kMethodExportJpegOptions,
  kMethodExportBMPOptions,
  kMethodExportTextOptions,
  kMethodLastKemError,
  kMethodLastOSError,
  kMethodLastGlobalKemError,
  kMethodLastGlobalOSError,
  kMethodLastExportJpegError,
  kMethodUseSharedChild,
  kMethodShareChild,
  kMethodHub,
  kMethodCount
};

// The options the option methods store and the writers read.
struct ExportOptions {
  int32_t jpegQuality = 50;
  int32_t jpegOptimize = 0;
  int32_t linefeedMode = 1;  // win
  int32_t bmpDepth = 8;
  bool bmpPaletteIsMember = false;  // the palette is bmpPaletteMember, not a built-in one
  std::string bmpPalette = "web216";
  KemMemberRef bmpPaletteMember{0, 0};
  int32_t bmpDither = 1;
  int32_t bmpCompress = 0;
};

// The host services the object uses, asked of the host callback once; an
// empty one stays null.
struct KeplexServices {
  IKemTypeServices* types = nullptr;
  IKemPlayerServices* player = nullptr;
  IKemListServices* lists = nullptr;
  IKemHandleServices* handles = nullptr;
  IKemCastServices* cast = nullptr;
  IKemMediaServices* media = nullptr;
  IKemPaletteServices* palettes = nullptr;
  IKemDialogs* dialogs = nullptr;
  // The person at the machine, whom the platform layer's dialogs and boxes
  // ask; the module's platform layer uses it while any object holds it.
  IKemDesktopAgent* agent = nullptr;
  void Take(IKemHostCallback* callback);
  void Release();
};

// The picture ConvertMember gives: the host's own winDIB block, uncompressed
// at 8 bits (indices) or 32 (blue, green, red, unused), whose rows the
// writers read where they stand; the palette in a host handle.
struct PictureBuffer {
  void* block = nullptr;
  DibView view;
  void* palette = nullptr;  // depth 8: count (16 bits, 256), then 256 × red, green, blue
  int32_t width = 0;
  int32_t height = 0;
};

// Row `y` counted from the top of the picture whose block starts at `base`.
inline const uint8_t* RowFromTop(const uint8_t* base, const DibView& view, int32_t y) {
  const size_t stored = view.topDown ? static_cast<size_t>(y) : static_cast<size_t>(view.height - 1 - y);
  return base + view.pixelsAt + stored * view.stride;
}

class KeplexObject final : public sandbox::SpaceServices {
 public:
  explicit KeplexObject(KemInstanceHeader* header) : header_(header) {}
  ~KeplexObject();

  // Runs the call's method and makes its result.
  KemResult Call(KemCallRecord* call);

  // The methods (keplex/methods.cpp): 0 with the result made, or the
  // failure code that becomes the result.
  int32_t New(sandbox::ScriptCall& call);
  int32_t ExportMedia(sandbox::ScriptCall& call);
  int32_t LinkMedia(sandbox::ScriptCall& call);
  int32_t ExportJpegOptions(sandbox::ScriptCall& call);
  int32_t ExportBMPOptions(sandbox::ScriptCall& call);
  int32_t ExportTextOptions(sandbox::ScriptCall& call);
  int32_t LastKemError(sandbox::ScriptCall& call);
  int32_t LastOSError(sandbox::ScriptCall& call);
  int32_t LastExportJpegError(sandbox::ScriptCall& call);
  int32_t UseSharedChild(sandbox::ScriptCall& call);
  int32_t ShareChild(sandbox::ScriptCall& call);
  int32_t Hub(sandbox::ScriptCall& call);

  // The member's picture for `depth` 8 or 24 (keplex/convert.cpp), as a
  // winDIB block of 8 or 32 bits: 0 or the failure's code; on success the
  // caller frees both handles.
  int32_t ConvertMember(IKemMember* member, int32_t depth, PictureBuffer* out);

  // The writers (keplex/export.cpp): the member's media into the file at
  // `path`; 0 or the failure's code.
  int32_t WriteJpeg(IKemMember* member, const std::string& path);
  int32_t WriteBmp(IKemMember* member, const std::string& path);
  int32_t WriteText(IKemMember* member, const std::string& path);

  // SpaceServices: more space through the import module's hub, the host's memory.
  int32_t AskForMoreSpace() override;
  void* TakeBuffer(size_t size) override;
  void GiveBuffer(void* buffer) override;

  const ExportOptions& options() const { return options_; }

 private:
  int32_t Export(sandbox::ScriptCall& call, bool link);
  // The host status of a failed call, kept as the last host error; gives it.
  KemResult Note(KemResult status);
  KemSymbol Symbol(const char* name);
  // Frees a handle of the host's (null is left alone).
  void FreeHandle(void* handle);

  KemInstanceHeader* header_;
  KeplexServices services_;
  bool servicesTaken_ = false;
  sandbox::MediaObjectState state_;
  int32_t lastExportJpegError_ = 0;
  int32_t safePlayer_ = 0;
  ExportOptions options_;
  // The writers' buffer, kept for the next export: the JPEG file's 64 KB
  // output buffer, or one chunk of BMP rows (about 1 MB, or a single row
  // when that is longer) with the headers before them.
  std::vector<uint8_t> rows_;
};

// The instance record: the host's header and the object.
struct KeplexInstance {
  KemInstanceHeader header;
  KeplexObject* object;
};

KemResult KEM_CALL CreateKeplexInstance(void* instance);
KemResult KEM_CALL DestroyKeplexInstance(void* instance);

class Keplex_IKemHmXScript : public kem::InterfaceObject<IKemHmXScript> {
 public:
  KemResult KEM_CALL Call(KemCallRecord* call) override;
};

}  // namespace keplex

#endif  // KEPLEX_SCRIPT_OBJECT_H
