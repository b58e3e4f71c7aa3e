"""The document engine package of Vellox Devoz."""
