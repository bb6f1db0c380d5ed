// Webpane's registration: the asset type and, for hosts that offer it, the
// asset's event sender.
#ifndef WEBPANE_REGISTRATION_H
#define WEBPANE_REGISTRATION_H

#include "frame/registration.h"

namespace webpane {

KemResult RegisterWebpane(void* instance, IKemRegistryCache* cache, void* dictionary);

using CWebpaneRegister_IKemRegister = kem::RegisterObject<RegisterWebpane>;

}  // namespace webpane

#endif  // WEBPANE_REGISTRATION_H
