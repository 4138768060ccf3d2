// Keeps the library non-empty until the first screen lands.
