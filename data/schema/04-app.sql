-- The program password: one row, a salted and stretched hash (PBKDF2-HMAC-SHA256,
-- hex), never the password itself. Remember -1: not asked at start-up.
CREATE TABLE IF NOT EXISTS ProgramPassword (
  Id INTEGER PRIMARY KEY CHECK (Id = 1),
  Hash TEXT NOT NULL,
  Salt TEXT NOT NULL,
  Iterations INTEGER NOT NULL,
  Remember INTEGER NOT NULL DEFAULT 0
);
