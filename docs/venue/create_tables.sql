-- The tables the import tool works on, for new SQLite song databases:
--   sqlite3 jukebox.mdb < docs/venue/create_tables.sql   (the target database)
--   sqlite3 data.mdb < docs/venue/create_tables.sql      (the local song database)
-- Each file gets both tables; the tool uses song in the target database and
-- songdata in the local one, and never creates a table or a database itself.

-- The jukebox's songs: one row per imported song file. The tool sets these
-- 28 columns and no others; a jukebox table may have more columns, which new
-- rows leave at their defaults. bh, the song number, may be a text or a number
-- column: the next number is the largest bh that reads as a whole number, plus 1.
CREATE TABLE IF NOT EXISTS song (
  bc TEXT,       -- accompaniment channel, from ftracksnum and fmtvorvcd
  yc TEXT,       -- vocal channel, likewise
  gm TEXT,       -- fmusicname(flanguage)(singers)(fshooting)
  yl TEXT,       -- fvolpos
  ycyl TEXT,     -- fmusicvol
  yz TEXT,       -- flanguage
  qz TEXT,       -- genre, from ftheme
  zs TEXT,       -- fmusiclength
  rs INTEGER,    -- number of singers
  gx TEXT,       -- singers, separated by "/"
  zt TEXT,       -- fmusicpy
  cs INTEGER,    -- 0
  bb TEXT,       -- fshooting ("现场版" becomes "演唱会")
  ok INTEGER,    -- 1
  gl TEXT,       -- "常唱"
  wjgs TEXT,     -- fdvdorvcd upper-cased, DVD as MPG2, VCD as MPG1
  ml TEXT,       -- "2.5"
  zht TEXT,      -- theme, from ftheme
  bh TEXT,       -- the song number, also the file's new name
  bihua INTEGER, -- 0
  zzzt INTEGER,  -- 0
  "路径1" TEXT,   -- the song folder
  wjm TEXT,      -- "/" + bh + "." + the file's extension
  wjdx INTEGER,  -- size in MiB, from fsize
  bhd INTEGER,   -- 600
  ld INTEGER,    -- 550
  dbd INTEGER,   -- 700
  xg TEXT        -- the date of the import
);
-- The undo deletes rows by bh.
CREATE INDEX IF NOT EXISTS song_bh ON song (bh);

-- The local song database: the 44 song fields of the web song service, all
-- text, one row per song, looked up by fno, the song number. The tool adds
-- every song the web service returns that the table does not hold yet.
CREATE TABLE IF NOT EXISTS songdata (
  id TEXT, fname TEXT, fno TEXT, fsize TEXT, format TEXT,
  fmusicname TEXT, fmusiclength TEXT, fmusicpy TEXT, fsinger TEXT, fsingerlength TEXT,
  flanguage TEXT, fserver TEXT, fsingcom TEXT, fstyle TEXT, ftracksnum TEXT,
  fisoldsinger TEXT, fdvdorvcd TEXT, fsingerpy TEXT, fsingerpyfirst TEXT, fhide TEXT,
  fdim TEXT, fcoderath TEXT, fremark TEXT, fpic TEXT, fagainst TEXT,
  fsupport TEXT, ffava TEXT, fvolpos TEXT, fmusicvol TEXT, fmtvorvcd TEXT,
  ftag TEXT, istg TEXT, flocal TEXT, flevel TEXT, fnote TEXT,
  fshooting TEXT, ftheme TEXT, fproducers TEXT, popular TEXT, spyshort TEXT,
  spy TEXT, area TEXT, spic TEXT, catename TEXT
);
CREATE INDEX IF NOT EXISTS songdata_fno ON songdata (fno);
