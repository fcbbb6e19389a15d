/*
 * Creates the process's one transcript on first use and shares it.
 */
#include "rib/transcript.h"

namespace Rib {

Transcript& transcript() {
  static Transcript theTranscript;
  return theTranscript;
}

}  // namespace Rib
