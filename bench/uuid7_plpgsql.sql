-- A version 7 UUID in PL/pgSQL, as people paste it where PostgreSQL before 18 has none: the
-- milliseconds of clock_timestamp() over the first six bytes of gen_random_uuid(), then the
-- version bits set. For bench/making_bench.py only.
CREATE FUNCTION uuid7_plpgsql() RETURNS uuid AS $$
BEGIN
  RETURN encode(set_bit(set_bit(overlay(uuid_send(gen_random_uuid())
    PLACING substring(int8send(floor(extract(epoch FROM clock_timestamp()) * 1000)::bigint) FROM 3)
    FROM 1 FOR 6), 52, 1), 53, 1), 'hex')::uuid;
END
$$ LANGUAGE plpgsql VOLATILE;
