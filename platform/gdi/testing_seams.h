// Hooks for tests that need the drawing layer to fail on purpose. Not for
// use by components.
#pragma once

// The n-th creation of a GDI object from now fails (1 = the next one): a
// device context, bitmap, brush, pen, font or region, whatever call makes
// it (CreateCompatibleDC, CreateBitmap, CreatePatternBrush, CreateFont,
// GetDC, ...). Stock objects never fail. 0 turns the countdown off; the
// countdown is spent by the failure.
void SetGdiFailureCountdown(int n);
