// Everything kemhost is made of, in the order it is built: the world, the
// host services over it, and the module loader that hands them out.
#ifndef HOST_HOST_H
#define HOST_HOST_H

#include "host/glue_service.h"
#include "host/modules.h"
#include "host/processes.h"
#include "host/services.h"
#include "host/site_control.h"
#include "host/site_load.h"
#include "host/stage.h"
#include "host/world.h"

namespace kemhost {

struct Host {
  Host() : services(*this), glue(world), stage(*this), modules(*this) {}
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  World world;
  Services services;
  GlueService glue;
  Processes processes;
  SiteServer site;
  SiteLoad siteLoad;  // after the server, so its clients end before it stops
  Stage stage;  // before the modules, which drop their sprites as they go
  ModuleLoader modules;
};

}  // namespace kemhost

#endif  // HOST_HOST_H
