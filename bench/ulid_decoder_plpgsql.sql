-- A ULID decoder of the kind people paste into their schemas: the first ten characters of
-- Crockford's base 32, one at a time, then milliseconds to a timestamp. The benchmark's
-- reference for mintid_time on a ULID column (bench/sql.sh).
CREATE OR REPLACE FUNCTION ulid_to_timestamp(ulid text) RETURNS timestamptz AS $$
DECLARE
    encoding text := '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
    milliseconds bigint := 0;
    i integer;
BEGIN
    FOR i IN 1..10 LOOP
        milliseconds := milliseconds * 32 + (position(substr(upper(ulid), i, 1) IN encoding) - 1);
    END LOOP;
    RETURN to_timestamp(milliseconds / 1000.0);
END;
$$ LANGUAGE plpgsql IMMUTABLE STRICT;
