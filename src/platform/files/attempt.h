#pragma once

// The attempts of a file operation that the system refused, or found in
// use, as the retry policy in force says.

#include "platform/files/files.h"
#include "platform/support/failure.h"

namespace dayscan {

// Runs a file operation, and while the system refuses the access or the
// file is in use, attempts it again as the retry policy in force says,
// waiting in between; at the policy's bound the failure is raised.
template <typename Operation>
auto Attempt(Files& files, Operation operation) {
  for (int attempts = 1;; ++attempts) {
    try {
      return operation();
    } catch (const Failure& failure) {
      const RetryPolicy& policy = files.retry;
      const int bound = failure.code == kAccessRefused ? policy.refused_attempts
                        : failure.code == kFileInUse   ? policy.in_use_attempts
                                                       : 1;
      if (attempts >= bound)
        throw;
      if (files.wait_to_retry)
        files.wait_to_retry(failure, attempts, policy);
    }
  }
}

}  // namespace dayscan
