// STD.CH: the standard header, read before every source.
// The rules for the language's standard commands are added here as the
// rule engine grows.
