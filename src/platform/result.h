// How failures travel: as result codes, and where they are thrown, through one translator.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>

#include "verdiq/results.h"

#define RETURN_IF_FAILED(expression)                               \
  do {                                                             \
    if (const HRESULT failure_ = (expression); FAILED(failure_)) { \
      return failure_;                                             \
    }                                                              \
  } while (false)

namespace verdiq {

// A failure of something that has no result to return it in.
class ResultError : public std::exception {
 public:
  explicit ResultError(HRESULT result) noexcept : result_(result) {}
  HRESULT result() const noexcept { return result_; }

 private:
  HRESULT result_;
};

// The result code of the exception being handled. Call it from a handler only.
inline HRESULT CaughtResult() noexcept {
  try {
    throw;
  } catch (const ResultError& error) {
    return error.result();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

// Runs `body`, which returns a result code, so that no exception leaves it. An interface method can
// say the same as `HRESULT Method() noexcept try { ... } catch (...) { return CaughtResult(); }`.
template <class Body>
HRESULT TranslateExceptions(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return CaughtResult();
  }
}

// The calling thread's last system error as a result code, in Windows' numbering on both systems.
HRESULT LastErrorResult(HRESULT when_none = E_FAIL) noexcept;

}  // namespace verdiq
