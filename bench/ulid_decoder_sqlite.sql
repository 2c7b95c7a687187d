-- A ULID decoder in SQLite's SQL alone: the ten time characters as one sum of base-32 digits,
-- then milliseconds as the time text that mintid_time gives. The benchmark's reference for
-- mintid_time on a ULID column (bench/sql.sh); :id stands for the column.
strftime('%Y-%m-%dT%H:%M:%fZ', (
    (instr('0123456789ABCDEFGHJKMNPQRSTVWXYZ', substr(:id, 1, 1)) - 1) * 35184372088832 +
    (instr('0123456789ABCDEFGHJKMNPQRSTVWXYZ', substr(:id, 2, 1)) - 1) * 1099511627776 +
    (instr('0123456789ABCDEFGHJKMNPQRSTVWXYZ', substr(:id, 3, 1)) - 1) * 34359738368 +
    (instr('0123456789ABCDEFGHJKMNPQRSTVWXYZ', substr(:id, 4, 1)) - 1) * 1073741824 +
    (instr('0123456789ABCDEFGHJKMNPQRSTVWXYZ', substr(:id, 5, 1)) - 1) * 33554432 +
    (instr('0123456789ABCDEFGHJKMNPQRSTVWXYZ', substr(:id, 6, 1)) - 1) * 1048576 +
    (instr('0123456789ABCDEFGHJKMNPQRSTVWXYZ', substr(:id, 7, 1)) - 1) * 32768 +
    (instr('0123456789ABCDEFGHJKMNPQRSTVWXYZ', substr(:id, 8, 1)) - 1) * 1024 +
    (instr('0123456789ABCDEFGHJKMNPQRSTVWXYZ', substr(:id, 9, 1)) - 1) * 32 +
    (instr('0123456789ABCDEFGHJKMNPQRSTVWXYZ', substr(:id, 10, 1)) - 1) * 1) / 1000.0, 'unixepoch')
