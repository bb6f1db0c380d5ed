// The glue companion as kemhost offers it: a host service with an object
// per movie (its stream-status mode and open-stream callback), request
// objects whose texts a script sets, and the URL permission hook chain.
#ifndef HOST_GLUE_SERVICE_H
#define HOST_GLUE_SERVICE_H

#include <map>
#include <memory>
#include <string>

#include "frame/kem_glue.h"
#include "frame/kem_notification.h"
#include "host/services.h"

namespace kemhost {

class GlueMovie final : public Service<IKemGlueMovie> {
 public:
  GlueMovie(World& world, int32_t number);
  // The movie's network object (host/network.h).
  KemResult KEM_CALL GetNetworkObject(IKemNetwork** out) override;
  KemResult KEM_CALL Op4() override { return kKemOk; }
  KemResult KEM_CALL Op5() override { return kKemOk; }
  KemResult KEM_CALL Op6() override { return kKemOk; }
  KemResult KEM_CALL Op7() override { return kKemOk; }
  KemResult KEM_CALL Op8() override { return kKemOk; }
  KemResult KEM_CALL Op9() override { return kKemOk; }
  KemResult KEM_CALL Op10() override { return kKemOk; }
  KemResult KEM_CALL Op11() override { return kKemOk; }
  KemResult KEM_CALL GetStreamStatusMode(int32_t* mode) override;
  KemResult KEM_CALL Op13() override { return kKemOk; }
  KemResult KEM_CALL Op14() override { return kKemOk; }
  KemResult KEM_CALL Op15() override { return kKemOk; }
  KemResult KEM_CALL Op16() override { return kKemOk; }
  KemResult KEM_CALL SetOpenStreamCallback(IKemOpenStreamCallback* callback) override;

  int32_t streamStatusMode = 0;
  // Not held: a module's objects must not be released once its library is
  // gone, so unloading a module forgets them (ForgetOpenStreamCallbacks).
  IKemOpenStreamCallback* openStreamCallback = nullptr;

 private:
  World& world_;
  int32_t number_;
};

// What a request object holds: the requesting movie's path and folder and
// the path asked for.
struct GlueRequest {
  std::string moviePath;
  std::string movieFolder;
  std::string path;
};

class GlueService : public Service<IKemGlue> {
 public:
  explicit GlueService(World& world);
  KemResult KEM_CALL SetUrlHook(KemUrlHook hook, KemUrlHook* previous) override;
  KemResult KEM_CALL GetRequestText(void* request, int32_t kind, char* buffer, uint32_t size) override;
  KemResult KEM_CALL SetRequestPath(void* request, const char* path) override;
  KemResult KEM_CALL TryRequestPath(void* request, const char* candidate, uint8_t* resolved) override;
  KemResult KEM_CALL QueryMovieState(void* movie, int32_t argument, uint8_t* answer) override;
  KemResult KEM_CALL GetMovieObject(IKemPlayerServices* player, IKemTypeServices* types, int32_t index,
                                    IKemGlueMovie** out) override;

  // Whether the host callback hands the service out (`glue true|false`).
  bool offered = true;
  // The host's own URL hook, there before any module installs one:
  // -1 none, 0 refuses everything, 1 allows everything (`basehook`).
  int32_t baseHook = -1;
  // The hook now installed (null: the base hook, if any).
  KemUrlHook hook = nullptr;
  bool hookInstalled = false;

  // Forgets every movie's open-stream callback (a module is unloading).
  void ForgetOpenStreamCallbacks();

  // The movie object of movie `number`, made on first use.
  GlueMovie& MovieObject(int32_t number);
  GlueRequest& Request(int32_t number) { return requests_[number]; }
  void* RequestHandle(int32_t number) { return &requests_[number]; }

  // Asks the installed hook chain; -1 when there is no hook at all.
  int32_t AskHook(const std::string& domain, const std::string& address) const;

 private:
  World& world_;
  std::map<int32_t, std::unique_ptr<GlueMovie>> movies_;
  std::map<int32_t, GlueRequest> requests_;
};

}  // namespace kemhost

#endif  // HOST_GLUE_SERVICE_H
