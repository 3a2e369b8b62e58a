// Putting the whole stand-in back to a fresh process between tests.
#include "stand_in_internal.h"

namespace standin {

void Reset() {
  ResetAllocationFaults();
  internal::ResetFaults();
  internal::ResetScreen();
  internal::ResetProcess();
  internal::ResetFiles();
  internal::ResetFindFile();
  internal::ResetResources();
  internal::ResetDialogs();
}

}  // namespace standin
