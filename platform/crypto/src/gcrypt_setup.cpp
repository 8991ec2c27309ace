#include "gcrypt_setup.h"

#include <gcrypt.h>
#include <mutex>
#include <stdexcept>

namespace platform::crypto::detail {

void ensureGcrypt() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gcry_check_version(GCRYPT_VERSION))
            throw std::runtime_error("libgcrypt is older than the one the suite was built with");
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
            return;
        // Keys live in ordinary memory that we wipe ourselves; libgcrypt's locked pool is small
        // and would print warnings in programs that do not run privileged.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

} // namespace platform::crypto::detail
