/*
 * Sends messages to standard error, answers questions with one preset reply, and ties the FFT
 * cache and array pool to one context's lifetime.
 */
#include "headless_context.h"

#include <iostream>

#include "core/support/fft.h"
#include "core/support/pool.h"

void StreamPrompter::warning(const std::string& text, const std::string& caption) {
  std::cerr << caption << ": " << text << '\n';
}

Prompter::Answer StreamPrompter::question(const std::string& text, const std::string& caption,
                                          Buttons buttons) {
  // Returns without waiting for input; the buttons offered do not affect the answer.
  std::cerr << caption << ": " << text << '\n';
  return answer_;
}

// The prompter is held by reference, so it must outlive this context.
HeadlessContext::HeadlessContext(AppPaths paths, Prompter& prompter)
    : paths_(std::move(paths)),
      prompter_(prompter),
      fft_(std::make_unique<TFFT>()),
      pool_(std::make_unique<TDPoZeFiltList>(&prompter)) {}

// The pool goes first: filters it owns may still hold its buffers.
HeadlessContext::~HeadlessContext() {
  pool_.reset();
  fft_.reset();
}
