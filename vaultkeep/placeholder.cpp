// Placeholder until the first Vaultkeep sources land.
