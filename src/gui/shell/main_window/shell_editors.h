#pragma once

class ShellContext;

// Registers the small shared editors (pen, callout, parameter) with the
// context, so every plot and parameter grid opens them through it.
void RegisterSmallEditors(ShellContext& context);
