#pragma once
// An engine with its lock, FFT plans, work buffers and pool, and
// pass-through filters (IIR without sections, scale 1) to feed it.
#include <memory>
#include <mutex>
#include <vector>

#include "core/support/dpozefilt.h"
#include "core/support/fft.h"
#include "core/support/fft_work.h"
#include "core/support/pool.h"
#include "tools/emulator/emulator.h"

struct EngineRig {
  std::recursive_mutex lock;
  TFFT fft;
  TFftWorkBuffers work;
  TDPoZeFiltList pool;
  TEmulator emulator{lock, fft, work};
  std::vector<std::unique_ptr<TDPoZeFilt>> filters;

  TDPoZeFilt* AddPassThrough(int mapL, int mapR) {
    filters.push_back(std::make_unique<TDPoZeFilt>(nullptr, nullptr, nullptr, &pool));
    TDPoZeFilt* f = filters.back().get();
    f->filterType = 0;
    f->N_IIR = 1;
    f->FinishIir(false);
    f->mapL = mapL;
    f->mapR = mapR;
    return f;
  }
  // Hands every filter made to the engine.
  void UseAll() {
    std::vector<TDPoZeFilt*> list;
    for (auto& f : filters) list.push_back(f.get());
    emulator.SetFilters(list);
  }
};
