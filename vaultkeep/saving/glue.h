// The glue binding: Vaultkeep's one way to the playback glue companion,
// bound when the first scripting instance starts and released when the
// last one ends. Each operation goes to the glue service when the host
// gives one, else to the entry of "ZxGlue.dll"'s table when the library
// loaded and the entry is there, else does nothing (outputs untouched).
#ifndef VAULTKEEP_SAVING_GLUE_H
#define VAULTKEEP_SAVING_GLUE_H

#include "frame/kem_glue.h"
#include "frame/kem_host.h"

namespace vk {

// Asks the host for the glue service, else loads "ZxGlue.dll". True when
// either form is bound.
bool BindGlue(IKemHostCallback* callback);
void ReleaseGlue();

void GlueSetUrlHook(KemUrlHook hook, KemUrlHook* previous);
void GlueGetRequestText(void* request, int32_t kind, char* buffer, uint32_t size);
void GlueSetRequestPath(void* request, const char* path);
void GlueTryRequestPath(void* request, const char* candidate, uint8_t* resolved);
void GlueQueryMovieState(void* movie, int32_t argument, uint8_t* answer);
// The glue's object for movie `index` (from 1), with a reference, or null.
IKemGlueMovie* GlueGetMovieObject(IKemPlayerServices* player, IKemTypeServices* types, int32_t index);

}  // namespace vk

#endif  // VAULTKEEP_SAVING_GLUE_H
