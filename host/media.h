// The cast and media services over kemhost's cast: cast library and member
// objects for the modules, a member's media as `winDIB` and `winPALETTE`
// blocks, and the picture conversions a module asks for.
#ifndef HOST_MEDIA_H
#define HOST_MEDIA_H

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "frame/kem_cast.h"
#include "host/cast.h"
#include "host/services.h"

namespace kemhost {

class CastServices;

// Member (castLib, member) as the modules see it; every call looks the
// member up again, so an object outlives the member it named safely.
class MemberObject final : public Service<IKemMember> {
 public:
  MemberObject(CastServices& cast, int32_t castLib, int32_t member);
  KemResult KEM_CALL GetProperty(KemSymbol name, KemValue* out) override;
  KemResult KEM_CALL SetProperty(KemSymbol name, const KemValue* value) override;
  KemResult KEM_CALL GetRef(KemMemberRef* out) override;

  int32_t castLib() const { return castLib_; }
  int32_t member() const { return member_; }

 private:
  CastServices& cast_;
  int32_t castLib_;
  int32_t member_;
};

class CastLibObject final : public Service<IKemCastLib> {
 public:
  CastLibObject(CastServices& cast, World& world, int32_t number);
  KemResult KEM_CALL GetProperty(KemSymbol name, KemValue* out) override;
  KemResult KEM_CALL GetMember(int32_t number, IKemMember** out) override;
  KemResult KEM_CALL NewMember(KemSymbol type, int32_t slot, int32_t* number) override;

 private:
  CastServices& cast_;
  World& world_;
  int32_t number_;
};

class CastServices : public Service<IKemCastServices> {
 public:
  explicit CastServices(World& world);
  KemResult KEM_CALL MemberRefFromValue(const KemValue* value, KemMemberRef* out) override;
  KemResult KEM_CALL CastLibFromValue(const KemValue* value, int32_t* number) override;
  KemResult KEM_CALL MemberToValue(const KemMemberRef* ref, KemValue* out) override;
  KemResult KEM_CALL GetCastLib(IKemMovie* movie, int32_t number, IKemCastLib** out) override;
  KemResult KEM_CALL AddCastLib(IKemMovie* movie, const char* name, int32_t* number) override;
  KemResult KEM_CALL RemoveCastLib(IKemMovie* movie, const char* name) override;

  // The object for member (castLib, member), made on first use.
  MemberObject* MemberObjectFor(int32_t castLib, int32_t member);

  Cast cast;
  World& world;

 private:
  std::map<std::pair<int32_t, int32_t>, std::unique_ptr<MemberObject>> members_;
  std::map<int32_t, std::unique_ptr<CastLibObject>> libs_;
};

class MediaServices : public Service<IKemMediaServices> {
 public:
  MediaServices(CastServices& cast, HandleServices& handles);
  KemResult KEM_CALL GetMedia(IKemMember* member, KemSymbol kind, KemSymbol format, void** block) override;
  KemResult KEM_CALL SetMedia(IKemMember* member, KemSymbol kind, KemSymbol format, void* block) override;
  KemResult KEM_CALL ConvertImage(void* dib, int32_t depth, const KemPaletteRef* palette, int32_t dither,
                                  void** converted) override;
  KemResult KEM_CALL BlockSize(void* block, uint32_t* size) override;

  // The next `winDIB` block handed out claims rows its block does not
  // hold (`mediafault truncate`), for modules that must check sizes.
  bool truncateNextDib = false;

 private:
  Member* MemberOf(IKemMember* member);

  CastServices& cast_;
  HandleServices& handles_;
};

// The colours of a palette value: a built-in palette's symbol or a palette
// member of the cast; false for anything else.
bool PaletteColors(Cast& cast, const Value& palette, std::vector<Rgb>* colors);

// Reads a picture file (BMP, or JPEG by its first two bytes) into a bitmap member's picture; false, with
// the reason in *why, when it cannot.
bool ReadPictureFile(const std::string& path, Picture* picture, std::string* why);

}  // namespace kemhost

#endif  // HOST_MEDIA_H
