// Live updates: the console's server holds each request for events until the bucket or a stream
// changed, and answers with one server-sent event naming the revision; then the page asks again.
import { currentToken } from './token.js';
import { clock } from './words.js';

function revisionOf(text) {
  const line = text.split('\n').find((row) => row.startsWith('id:'));
  return line ? line.slice(3).trim() : null;
}

export async function followChanges(onChange) {
  const status = document.getElementById('live');
  let seen = '0';
  for (;;) {
    try {
      const headers = { Accept: 'text/event-stream', 'Last-Event-ID': seen };
      const token = currentToken();
      if (token)
        headers.Authorization = `Bearer ${token}`;
      const response = await fetch('/v1/events', { headers, cache: 'no-store' });
      if (!response.ok)
        throw new Error(`HTTP ${response.status}`);
      const revision = revisionOf(await response.text());
      if (revision !== null && revision !== seen) {
        seen = revision;
        await onChange();
      }
      status.textContent = `Live: updated at ${clock(Date.now())}`;
    } catch (error) {
      status.textContent = `The console is out of reach (${error.message}); trying again.`;
      await new Promise((resolve) => setTimeout(resolve, 2000));
    }
  }
}
